#pragma once

// Whether the program is ending. The frame window owns it and sets it once the program is
// closing. The windows and commands the frame opens are handed it to decide what closing means
// for them (a child window then closes instead of hiding) and which questions they no longer
// ask.
class ProgramClosing {
public:
    bool isClosing() const { return m_closing; }
    void setClosing(bool closing) { m_closing = closing; }

private:
    bool m_closing = false;
};

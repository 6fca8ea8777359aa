#pragma once

#include <QLineEdit>

#include <cstdint>
#include <optional>

// A field that holds an alignment value, a whole number 0..255 as digits. Typing: Enter,
// space and "." do nothing; Escape goes to the dialog (which closes unless it is busy);
// Backspace deletes; any other character is taken only when
// it is a digit and the text holds at most three characters. A text above 255 becomes "255"
// at once; an empty text becomes "0" when the field loses the focus. Text that reaches the
// field otherwise (pasted) is refused unless it is digits only.
class AlignField : public QLineEdit {
    Q_OBJECT
public:
    AlignField(const QString& name, const QString& defaultText, QWidget* parent);

    // The byte the text stands for; nothing only if code put a text that is not a number in.
    std::optional<uint8_t> value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void clamp();
};

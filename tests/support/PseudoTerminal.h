#pragma once

#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// A pseudo-terminal whose far end this object holds: a serial device node that is there for
// as long as the object lives, at path().
class PseudoTerminal {
public:
    PseudoTerminal() {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd >= 0 && ::grantpt(m_fd) == 0 && ::unlockpt(m_fd) == 0)
            m_path = QString::fromLocal8Bit(::ptsname(m_fd));
    }
    ~PseudoTerminal() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Empty when no pseudo-terminal could be made.
    const QString& path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

#include "base/SettingsLock.h"

#include "base/WriteTarget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two bytes of the lock file that are locked: the lock itself and the gate before it.
constexpr off_t LockByte = 0;
constexpr off_t GateByte = 1;

// How long a waiter sleeps between two tries.
constexpr std::chrono::microseconds Retry{500};

enum class Try { Taken, Held, Failed };

Try tryLock(int fd, off_t byte, short type = F_WRLCK) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return Try::Taken;
    return errno == EAGAIN || errno == EACCES ? Try::Held : Try::Failed;
}

// Tries to take `byte` until the deadline.
Try waitFor(int fd, off_t byte, const QDeadlineTimer& deadline) {
    for (;;) {
        const Try tried = tryLock(fd, byte);
        if (tried != Try::Held || deadline.hasExpired())
            return tried;
        QThread::usleep(static_cast<unsigned long>(Retry.count()));
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

SettingsLock::~SettingsLock() { release(); }

void SettingsLock::release() {
    if (m_fd < 0)
        return;
    // Removed while still held when no copy waits at the gate, and only while the name is
    // still this lock's file. A copy waiting at the gate keeps the file, so that it, not a
    // copy coming later to a new file, goes next; one that had only opened the file finds it
    // gone once it has the lock, and takes the lock anew.
    struct stat held {};
    struct stat named {};
    const QByteArray name = QFile::encodeName(m_path);
    if (tryLock(m_fd, GateByte) == Try::Taken && ::fstat(m_fd, &held) == 0 &&
        ::lstat(name.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(name.constData());
    ::close(m_fd); // drops both locks
    m_fd = -1;
}

SettingsLock::Outcome SettingsLock::take(const QString& lockPath, std::chrono::milliseconds wait,
                                         QString* error) {
    release();
    const QByteArray name = QFile::encodeName(lockPath);
    const QDeadlineTimer deadline(wait);
    for (;;) {
        struct stat there {};
        const bool existed = ::lstat(name.constData(), &there) == 0;
        QString why;
        const int fd =
            WriteTarget::open(lockPath, O_RDWR | O_CREAT, 0644, &why, WriteTarget::Links::Never);
        if (fd < 0) {
            // A folder that takes no new file takes no new settings file either; the change
            // says why in the system's words.
            if (!existed && !QFileInfo::exists(lockPath))
                return Outcome::NoLockFile;
            if (error)
                *error =
                    QCoreApplication::translate("SettingsLock", "cannot use the lock file %1: %2")
                        .arg(lockPath, why);
            return Outcome::Unusable;
        }
        Try tried = waitFor(fd, GateByte, deadline);
        if (tried == Try::Taken) {
            tried = waitFor(fd, LockByte, deadline);
            (void)tryLock(fd, GateByte, F_UNLCK);
        }
        const int code = errno;
        if (tried == Try::Taken) {
            struct stat held {};
            if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &there) == 0 &&
                sameFile(held, there)) {
                m_fd = fd;
                m_path = lockPath;
                return Outcome::Taken;
            }
            ::close(fd); // the holder before removed it: take the lock anew
            if (!deadline.hasExpired())
                continue;
            return Outcome::Busy;
        }
        ::close(fd);
        if (tried == Try::Held)
            return Outcome::Busy;
        if (error)
            *error = QCoreApplication::translate("SettingsLock", "cannot use the lock file %1: %2")
                         .arg(lockPath, qt_error_string(code));
        return Outcome::Unusable;
    }
}

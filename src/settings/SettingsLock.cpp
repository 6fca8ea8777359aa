#include "settings/SettingsLock.h"

#include "settings/WriteTarget.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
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

} // namespace

SettingsLock::~SettingsLock() { release(); }

void SettingsLock::release() {
    if (m_fd >= 0)
        ::close(m_fd); // drops both locks
    m_fd = -1;
}

SettingsLock::Outcome SettingsLock::take(const QString& lockPath, std::chrono::milliseconds wait,
                                         QString* error) {
    release();
    const auto unusable = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("cannot use the lock file %1: %2").arg(lockPath, why);
        return Outcome::Unusable;
    };
    // A folder that takes no new file takes no new settings file either; the change says why.
    const QByteArray folder = QFile::encodeName(QFileInfo(lockPath).absolutePath());
    if (!QFileInfo::exists(lockPath) && ::access(folder.constData(), W_OK) != 0)
        return Outcome::NoLockFile;
    QString why;
    const int fd =
        WriteTarget::open(lockPath, O_RDWR | O_CREAT, 0644, &why, WriteTarget::Links::Never);
    if (fd < 0)
        return unusable(why);
    const QDeadlineTimer deadline(wait);
    Try tried = waitFor(fd, GateByte, deadline);
    if (tried == Try::Taken) {
        tried = waitFor(fd, LockByte, deadline);
        (void)tryLock(fd, GateByte, F_UNLCK);
    }
    if (tried == Try::Taken) {
        m_fd = fd;
        return Outcome::Taken;
    }
    const int code = errno;
    ::close(fd);
    if (tried == Try::Held)
        return Outcome::Busy;
    return unusable(qt_error_string(code));
}

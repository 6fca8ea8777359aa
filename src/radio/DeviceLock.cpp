#include "radio/DeviceLock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The process a lock file names (the first number in it: ten digits by the convention, also
// Qt's lock files), 0 when it names none.
pid_t lockFilePid(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray first = file.read(64).trimmed().split('\n').value(0).trimmed();
    bool ok = false;
    const long pid = first.toLong(&ok);
    return ok && pid > 0 ? pid_t(pid) : 0;
}

bool processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

QString programOf(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

DeviceHolder holderOf(pid_t pid) { return {pid, programOf(pid)}; }

enum class LockFileResult { Made, Held, NotMade };

// Makes `path` hold this process's number: written to a temporary file first and linked into
// place, so that no reader ever sees it half written. A lock file there already whose process
// is gone is stale and replaced; one of this very process is stale too, since the caller holds
// the device's advisory lock, so no port of this process has the device.
LockFileResult makeLockFile(const QString& path, DeviceHolder* holder) {
    static std::atomic<int> serial{0};
    const QString temporary = QStringLiteral("%1.%2.%3").arg(path).arg(::getpid()).arg(++serial);
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    {
        const int fd =
            ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return LockFileResult::NotMade;
        const QByteArray content = QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n';
        const bool written =
            ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
        ::close(fd);
        if (!written) {
            ::unlink(temporaryName.constData());
            return LockFileResult::NotMade;
        }
    }
    LockFileResult result = LockFileResult::NotMade;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::link(temporaryName.constData(), name.constData()) == 0) {
            result = LockFileResult::Made;
            break;
        }
        if (errno != EEXIST)
            break;
        const pid_t pid = lockFilePid(path);
        if (pid != ::getpid() && processRuns(pid)) {
            *holder = holderOf(pid);
            result = LockFileResult::Held;
            break;
        }
        ::unlink(name.constData()); // stale
    }
    ::unlink(temporaryName.constData());
    return result;
}

} // namespace

QString DeviceLock::lockFileName(dev_t device) {
    return QStringLiteral("LCK.%1.%2")
        .arg(uint(major(device)), 3, 10, QLatin1Char('0'))
        .arg(uint(minor(device)), 3, 10, QLatin1Char('0'));
}

std::unique_ptr<DeviceLock> DeviceLock::take(int fd, const QString& lockFolder,
                                             DeviceHolder* holder) {
    *holder = {};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return nullptr;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    std::unique_ptr<DeviceLock> lock(new DeviceLock);
    lock->m_fd = own;
    // A file system without advisory locks leaves the lock file alone to exclude others.
    if (::flock(own, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        *holder = deviceHolder(lockFolder, info.st_rdev, {});
        return nullptr;
    }
    if (lockFolder.isEmpty() || !S_ISCHR(info.st_mode))
        return lock;
    const QString path = QDir(lockFolder).filePath(lockFileName(info.st_rdev));
    switch (makeLockFile(path, holder)) {
    case LockFileResult::Made:
        lock->m_lockFile = path;
        return lock;
    case LockFileResult::Held:
        return nullptr;
    case LockFileResult::NotMade:
        return lock; // the advisory lock alone
    }
    return lock;
}

DeviceLock::~DeviceLock() {
    // Only a lock file that still names this process is ours to remove.
    if (!m_lockFile.isEmpty() && lockFilePid(m_lockFile) == ::getpid())
        ::unlink(QFile::encodeName(m_lockFile).constData());
    // The caller may keep the device open on a descriptor sharing this lock.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

QString serialLockFolder() {
    for (const char* folder : {"/var/lock", "/run/lock"}) {
        if (::access(folder, W_OK | X_OK) == 0)
            return QString::fromLatin1(folder);
    }
    return {};
}

DeviceHolder deviceHolder(const QString& lockFolder, dev_t device, const QStringList& names) {
    if (lockFolder.isEmpty())
        return {};
    const QDir folder(lockFolder);
    QStringList files = {DeviceLock::lockFileName(device)};
    for (QString name : names)
        files << QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString& file : files) {
        const pid_t pid = lockFilePid(folder.filePath(file));
        if (processRuns(pid))
            return holderOf(pid);
    }
    return {};
}

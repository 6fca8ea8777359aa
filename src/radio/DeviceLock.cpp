#include "radio/DeviceLock.h"

#include "base/SafeFile.h"
#include "base/WriteTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// What a lock file holds: nothing there, the number of a process, no process at all (junk or
// an empty file, which the convention counts as stale), or something that is no lock file.
struct LockFileState {
    enum Kind { Missing, Process, NoProcess, Unusable } kind = Missing;
    pid_t pid = 0;
    QString why; // for Unusable
};

// Reads a lock file without blocking and without following a link, a few bytes at most: a
// pipe, a device or a link planted there is never opened. The process is the first number in
// it (ten digits by the convention, also Qt's lock files).
LockFileState readLockFile(const QString& path) {
    constexpr qint64 FewBytes = 64;
    QByteArray bytes;
    QString why;
    SafeFile::ReadFailure failure = SafeFile::ReadFailure::None;
    if (!SafeFile::readLockFile(path, FewBytes, &bytes, &why, &failure)) {
        if (failure == SafeFile::ReadFailure::Missing)
            return {};
        if (failure != SafeFile::ReadFailure::TooLarge)
            return {LockFileState::Unusable, 0, why};
    }
    const QByteArray first = bytes.trimmed().split('\n').value(0).trimmed();
    bool ok = false;
    const long pid = first.toLong(&ok);
    if (!ok || pid <= 0)
        return {LockFileState::NoProcess, 0, {}};
    return {LockFileState::Process, pid_t(pid), {}};
}

QString unusableLockFile(const QString& path, const QString& why) {
    return QCoreApplication::translate("DeviceLock", "cannot use the lock file %1: %2")
        .arg(path, why);
}

bool processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

QString programOf(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

DeviceHolder holderOf(pid_t pid) { return {pid, programOf(pid)}; }

enum class LockFileResult { Made, Held, NotMade, Unusable };

// The temporary a lock file is made from: the lock file's name, the process and a count.
QString temporaryOf(const QString& path, pid_t pid, int count) {
    return QStringLiteral("%1.%2.%3").arg(path).arg(pid).arg(count);
}

// Removes the temporaries of `path` that a process killed while it made the lock file left.
void removeDeadTemporaries(const QString& path) {
    const QFileInfo lock(path);
    const QRegularExpression temporary(QLatin1Char('^') +
                                       QRegularExpression::escape(lock.fileName()) +
                                       QStringLiteral("\\.(\\d+)\\.\\d+$"));
    const QDir folder = lock.dir();
    for (const QString& name :
         folder.entryList({lock.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        if (match.hasMatch() && !processRuns(pid_t(match.captured(1).toLong())))
            ::unlink(QFile::encodeName(folder.filePath(name)).constData());
    }
}

// Makes `path` hold this process's number: written to a temporary file first and linked into
// place, so that no reader ever sees it half written. A lock file there already whose process
// is gone (or that names none) is stale and replaced; one of this very process is stale too,
// since the caller holds the device's advisory lock, so no port of this process has the
// device. Anything at that name that is no regular file is left alone and reported.
LockFileResult makeLockFile(const QString& path, DeviceHolder* holder, QString* problem) {
    static std::atomic<int> serial{0};
    removeDeadTemporaries(path);
    const QString temporary = temporaryOf(path, ::getpid(), ++serial);
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    {
        const int fd = WriteTarget::open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0644, nullptr,
                                         WriteTarget::Links::Never);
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
        const LockFileState there = readLockFile(path);
        if (there.kind == LockFileState::Unusable) {
            *problem = unusableLockFile(path, there.why);
            result = LockFileResult::Unusable;
            break;
        }
        if (there.kind == LockFileState::Process && there.pid != ::getpid() &&
            processRuns(there.pid)) {
            *holder = holderOf(there.pid);
            result = LockFileResult::Held;
            break;
        }
        ::unlink(name.constData()); // stale
    }
    ::unlink(temporaryName.constData());
    return result;
}

// The lock files by name ("LCK..ttyUSB0") that programs locking a device by its name alone
// make, and that the serial port makes too: one naming a live process keeps the device from
// being opened, whatever the process is called (the serial port itself would take a lock of a
// program of another name for stale and remove it). A stale one, or one of this process (the
// caller holds the device's advisory lock, so no port of this process has the device), is
// removed; anything that is no regular file is left alone and reported.
bool checkNameLocks(const QString& lockFolder, const QStringList& names, DeviceHolder* holder,
                    QString* problem) {
    for (const QString& name : names) {
        const QString path = QDir(lockFolder).filePath(DeviceLock::nameLockFileName(name));
        const LockFileState there = readLockFile(path);
        switch (there.kind) {
        case LockFileState::Missing:
            break;
        case LockFileState::Unusable:
            *problem = unusableLockFile(path, there.why);
            return false;
        case LockFileState::Process:
            if (there.pid != ::getpid() && processRuns(there.pid)) {
                *holder = holderOf(there.pid);
                return false;
            }
            ::unlink(QFile::encodeName(path).constData());
            break;
        case LockFileState::NoProcess:
            ::unlink(QFile::encodeName(path).constData());
            break;
        }
    }
    return true;
}

} // namespace

QString DeviceLock::lockFileName(dev_t device) {
    return QStringLiteral("LCK.%1.%2")
        .arg(uint(major(device)), 3, 10, QLatin1Char('0'))
        .arg(uint(minor(device)), 3, 10, QLatin1Char('0'));
}

QString DeviceLock::nameLockFileName(QString name) {
    return QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

std::unique_ptr<DeviceLock> DeviceLock::take(int fd, const QString& lockFolder,
                                             DeviceHolder* holder, QString* problem,
                                             const QStringList& names) {
    *holder = {};
    QString unusable;
    const auto refuse = [&]() -> std::unique_ptr<DeviceLock> {
        if (problem)
            *problem = unusable;
        return nullptr;
    };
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
        return refuse();
    }
    if (lockFolder.isEmpty() || !S_ISCHR(info.st_mode))
        return lock;
    const QString path = QDir(lockFolder).filePath(lockFileName(info.st_rdev));
    switch (makeLockFile(path, holder, &unusable)) {
    case LockFileResult::Made:
        lock->m_lockFile = path;
        break;
    case LockFileResult::Held:
    case LockFileResult::Unusable:
        return refuse();
    case LockFileResult::NotMade:
        break; // the advisory lock alone
    }
    if (!checkNameLocks(lockFolder, names, holder, &unusable))
        return refuse();
    return lock;
}

DeviceLock::~DeviceLock() {
    // Only a lock file that still names this process is ours to remove.
    if (!m_lockFile.isEmpty()) {
        const LockFileState there = readLockFile(m_lockFile);
        if (there.kind == LockFileState::Process && there.pid == ::getpid())
            ::unlink(QFile::encodeName(m_lockFile).constData());
    }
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
    for (const QString& name : names)
        files << DeviceLock::nameLockFileName(name);
    for (const QString& file : files) {
        const LockFileState there = readLockFile(folder.filePath(file));
        if (there.kind == LockFileState::Process && processRuns(there.pid))
            return holderOf(there.pid);
    }
    return {};
}

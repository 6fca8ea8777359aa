#include "base/SafeFile.h"

#include "base/WriteTarget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// Temporaries are hidden files named after the file they replace, with a mark of this program,
// so that a leftover is never mistaken for a file of the user's.
const QString TemporaryMark = QStringLiteral(".qelta70-save-");
const QString TemporaryPattern = QStringLiteral("XXXXXX");
const QString TemporarySuffix = QStringLiteral("[A-Za-z0-9]{6}$");

QString temporaryPrefix(const QString& fileName) {
    return QLatin1Char('.') + fileName + TemporaryMark;
}

// Removes the temporaries in `folder` made for the hidden names that `hiddenName` (a pattern)
// matches and last changed before `before` (any time, when invalid).
void removeTemporaries(const QDir& folder, const QString& hiddenName, const QDateTime& before) {
    const QRegularExpression leftover(QLatin1Char('^') + hiddenName +
                                      QRegularExpression::escape(TemporaryMark) + TemporarySuffix);
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral(".*") + TemporaryMark + QLatin1Char('*')},
                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!leftover.match(entry.fileName()).hasMatch())
            continue;
        if (before.isValid() && entry.lastModified() >= before)
            continue;
        QFile::remove(entry.filePath());
    }
}

QString systemError(int code = errno) { return qt_error_string(code); }

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const QByteArray& bytes, QString* error) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, systemError());
        }
        done += written;
    }
    return true;
}

} // namespace

QString notRegularReason() { return QCoreApplication::translate("SafeFile", "not a regular file"); }
QString tooLargeReason() {
    return QCoreApplication::translate("SafeFile", "the file is too large");
}
QString linkReason() { return QCoreApplication::translate("SafeFile", "it is a link"); }

namespace {

enum class Links { Follow, Refuse };

bool readFile(const QString& path, qint64 maxBytes, Links links, QByteArray* bytes, QString* error,
              ReadFailure* failure) {
    const auto refuse = [&](ReadFailure kind, const QString& reason) {
        if (failure)
            *failure = kind;
        return fail(error, reason);
    };
    bytes->clear();
    // Non-blocking, so that opening a pipe with no writer returns at once; the kind is then
    // taken from the open file itself, so nothing can be swapped in between.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(nameOf(path).constData(), flags);
    if (fd < 0) {
        const int code = errno;
        if (code == ELOOP && links == Links::Refuse)
            return refuse(ReadFailure::NotRegular, linkReason());
        return refuse(code == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable,
                      systemError(code));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse(ReadFailure::NotRegular, notRegularReason());
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(ReadFailure::Unreadable, file.errorString());
    }
    // Sized by the file itself, never more than asked for; one byte more tells a longer file.
    const qint64 wanted = std::min<qint64>(maxBytes, status.st_size);
    *bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return refuse(ReadFailure::Unreadable, file.errorString());
    }
    if (!file.read(1).isEmpty())
        return refuse(ReadFailure::TooLarge, tooLargeReason());
    if (failure)
        *failure = ReadFailure::None;
    return true;
}

} // namespace

bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
          ReadFailure* failure) {
    return readFile(path, maxBytes, Links::Follow, bytes, error, failure);
}

bool readLockFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                  ReadFailure* failure) {
    return readFile(path, maxBytes, Links::Refuse, bytes, error, failure);
}

namespace {

DurabilityCalls& durabilityCalls() {
    static DurabilityCalls calls{::fsync, ::rename};
    return calls;
}

// Syncs the folder, so that the rename itself survives a power cut. A file system that cannot
// sync a folder says EINVAL; there is nothing more to do on it.
bool syncFolder(const QString& folder, QString* error) {
    const int fd = ::open(nameOf(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemError());
    const bool synced = durabilityCalls().fsync(fd) == 0 || errno == EINVAL;
    const int code = errno;
    ::close(fd);
    return synced || fail(error, systemError(code));
}

} // namespace

void setDurabilityCalls(DurabilityCalls calls) { durabilityCalls() = calls; }
void resetDurabilityCalls() { durabilityCalls() = {::fsync, ::rename}; }

namespace {

// Where a save of `path` lands, and what is there now, when a save may replace it.
bool checkTarget(const QString& path, WriteTarget::Target* target, QString* error) {
    if (!WriteTarget::resolve(path, target, error))
        return false;
    if (!target->exists)
        return true;
    const QByteArray targetName = nameOf(target->path);
    if (!S_ISREG(target->status.st_mode))
        return fail(error, notRegularReason());
    // The rename needs only the folder; the file itself must be the user's to change.
    if (::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        return fail(error, systemError());
    if (::geteuid() != 0 && target->status.st_uid != ::geteuid())
        return fail(error, QCoreApplication::translate(
                               "SafeFile", "the file belongs to another user; replacing it "
                                           "would make it yours"));
    return true;
}

} // namespace

bool mayReplace(const QString& path, QString* error) {
    WriteTarget::Target target;
    return checkTarget(path, &target, error);
}

bool save(const QString& path, const QByteArray& bytes, QString* error) {
    WriteTarget::Target target;
    if (!checkTarget(path, &target, error))
        return false;
    const QFileInfo info(target.path);
    const QByteArray targetName = nameOf(target.path);
    const bool exists = target.exists;
    const struct stat& old = target.status;

    removeTemporaries(info.dir(), QRegularExpression::escape(QLatin1Char('.') + info.fileName()),
                      {});
    QTemporaryFile temporary(
        info.dir().filePath(temporaryPrefix(info.fileName()) + TemporaryPattern));
    if (!temporary.open())
        return fail(error, temporary.errorString());
    const int fd = temporary.handle();
    if (target.ownFolder) {
        // The program's own files are the user's alone, whatever the umask.
        if (::fchmod(fd, 0600) != 0)
            return fail(error, systemError());
    } else if (exists) {
        // The owner first: changing it may clear set-id bits that the mode then restores.
        // Only root may give a file away; a group the user is not in is left to the system.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return fail(error, systemError());
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(error, systemError());
    } else if (::fchmod(fd, 0666 & ~currentUmask()) != 0) {
        return fail(error, systemError());
    }
    // Written straight to the descriptor, so that a failure keeps the system's reason.
    if (!writeAll(fd, bytes, error))
        return false;
    // The data must be on the disk before the name points at it, or a power cut could leave
    // an empty file where the old one was.
    if (durabilityCalls().fsync(fd) != 0)
        return fail(error, systemError());
    if (durabilityCalls().rename(nameOf(temporary.fileName()).constData(),
                                 targetName.constData()) != 0)
        return fail(error, systemError());
    temporary.setAutoRemove(false); // it is the file now
    return syncFolder(info.absolutePath(), error);
}

void removeStaleTemporaries(const QString& folder, std::chrono::seconds age) {
    removeTemporaries(QDir(folder), QStringLiteral("\\..+"),
                      QDateTime::currentDateTimeUtc().addSecs(-age.count()));
}

} // namespace SafeFile

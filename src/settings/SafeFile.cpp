#include "settings/SafeFile.h"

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

// As many links as the kernel follows in one path before it gives up.
constexpr int MaxLinkHops = 40;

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

// The file a path finally names: links followed, also a dangling one (which a save creates).
// In a world-writable sticky folder a link is followed only when it belongs to the user or to
// the folder's owner, as the kernel does for links in such folders; the save renames over the
// target itself, so the kernel's own check never comes into play.
bool finalTarget(const QString& path, QString* target, QString* error) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0;; ++hops) {
        struct stat link {};
        if (::lstat(nameOf(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            *target = current;
            return true;
        }
        if (hops == MaxLinkHops)
            return fail(error, systemError(ELOOP));
        const QString folder = QFileInfo(current).absolutePath();
        struct stat shared {};
        if (::stat(nameOf(folder).constData(), &shared) == 0 && (shared.st_mode & S_ISVTX) &&
            (shared.st_mode & S_IWOTH) && link.st_uid != ::geteuid() &&
            link.st_uid != shared.st_uid) {
            return fail(error, QStringLiteral("%1 is a link made by another user in a shared "
                                              "folder; it is not followed")
                                   .arg(current));
        }
        QByteArray linked(4096, Qt::Uninitialized);
        const ssize_t size = ::readlink(nameOf(current).constData(), linked.data(), linked.size());
        if (size < 0)
            return fail(error, systemError());
        linked.truncate(size);
        current = QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(linked)));
    }
}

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

QString notRegularReason() { return QStringLiteral("not a regular file"); }
QString tooLargeReason() { return QStringLiteral("the file is too large"); }

bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
          ReadFailure* failure) {
    const auto refuse = [&](ReadFailure kind, const QString& reason) {
        if (failure)
            *failure = kind;
        return fail(error, reason);
    };
    bytes->clear();
    // Non-blocking, so that opening a pipe with no writer returns at once; the kind is then
    // taken from the open file itself, so nothing can be swapped in between.
    const int fd = ::open(nameOf(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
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

bool save(const QString& path, const QByteArray& bytes, QString* error) {
    QString targetPath;
    if (!finalTarget(path, &targetPath, error))
        return false;
    const QFileInfo target(targetPath);
    const QByteArray targetName = nameOf(targetPath);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return fail(error, notRegularReason());
        // The rename needs only the folder; the file itself must be the user's to change.
        if (::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
            return fail(error, systemError());
        if (::geteuid() != 0 && old.st_uid != ::geteuid())
            return fail(error, QStringLiteral("the file belongs to another user; replacing it "
                                              "would make it yours"));
    }

    removeTemporaries(target.dir(),
                      QRegularExpression::escape(QLatin1Char('.') + target.fileName()), {});
    QTemporaryFile temporary(
        target.dir().filePath(temporaryPrefix(target.fileName()) + TemporaryPattern));
    if (!temporary.open())
        return fail(error, temporary.errorString());
    const int fd = temporary.handle();
    if (exists) {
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
    if (::fsync(fd) != 0)
        return fail(error, systemError());
    if (::rename(nameOf(temporary.fileName()).constData(), targetName.constData()) != 0)
        return fail(error, systemError());
    temporary.setAutoRemove(false); // it is the file now
    return true;
}

void removeStaleTemporaries(const QString& folder, std::chrono::seconds age) {
    removeTemporaries(QDir(folder), QStringLiteral("\\..+"),
                      QDateTime::currentDateTimeUtc().addSecs(-age.count()));
}

} // namespace SafeFile

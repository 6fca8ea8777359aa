#include "SafeFile.h"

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

QString temporaryPrefix(const QFileInfo& target) {
    return QLatin1Char('.') + target.fileName() + TemporaryMark;
}

void removeLeftovers(const QFileInfo& target) {
    const QRegularExpression leftover(QLatin1Char('^') +
                                      QRegularExpression::escape(temporaryPrefix(target)) +
                                      QStringLiteral("[A-Za-z0-9]{6}$"));
    QDir folder = target.dir();
    const QStringList names = folder.entryList({temporaryPrefix(target) + QLatin1Char('*')},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    }
}

QString systemError() { return qt_error_string(errno); }

// The file a path finally names: links followed, also a dangling one (which a save creates).
QFileInfo finalTarget(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    return QFileInfo(info.absoluteFilePath());
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

QString notRegularReason() { return QStringLiteral("not a regular file"); }

ReadResult read(const QString& path, qint64 maxBytes) {
    ReadResult result;
    // Non-blocking, so that opening a pipe with no writer returns at once; the kind is then
    // taken from the open file itself, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = systemError();
        return result;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        result.status = ReadStatus::Special;
        result.error = notRegularReason();
        ::close(fd);
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = file.errorString();
        return result;
    }
    // Sized by the file itself, never more than asked for; one byte more tells a longer file.
    const qint64 wanted = std::min<qint64>(maxBytes, status.st_size);
    result.bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.whole = file.read(1).isEmpty();
    result.status = ReadStatus::Ok;
    return result;
}

QString save(const QString& path, const QByteArray& bytes) {
    const QFileInfo target = finalTarget(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return notRegularReason();

    removeLeftovers(target);
    QTemporaryFile temporary(target.dir().filePath(temporaryPrefix(target) + TemporaryPattern));
    if (!temporary.open())
        return temporary.errorString();
    const int fd = temporary.handle();
    if (exists) {
        // The owner first: changing it may clear set-id bits that the mode then restores. Only
        // root may give a file away; anyone else keeps the file as their own, as editors do.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return systemError();
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return systemError();
    } else if (::fchmod(fd, 0666 & ~currentUmask()) != 0) {
        return systemError();
    }
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return temporary.errorString();
    if (::fsync(fd) != 0)
        return systemError();
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), targetName.constData()) != 0)
        return systemError();
    temporary.setAutoRemove(false); // it is the file now
    return {};
}

} // namespace SafeFile

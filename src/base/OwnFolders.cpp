/*
 * Locates the program's data and settings folders, tells whether a path lies in them, and finds
 * those that users other than the owner and root may write. It also makes folders with mode 0700.
 * Paths are made absolute and cleaned before the string prefix comparisons. Write permission comes
 * from stat combined with WriteTarget::othersMayWrite.
 */
#include "base/OwnFolders.h"

#include "base/SettingsLocation.h"
#include "base/WriteTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace OwnFolders {

namespace {

const QString FolderName = QStringLiteral("QELTA70");

// The root must be followed by a separator, so /h/data2 is not inside /h/data. The folder must
// already be cleaned.
bool isInside(const QString& folder, const QString& root) {
    const QString cleanRoot = QDir::cleanPath(root);
    return folder == cleanRoot || folder.startsWith(cleanRoot + QLatin1Char('/'));
}

// A folder that cannot be stat'ed, such as a missing one, counts as not written by others.
bool othersMayWrite(const QString& folder) {
    struct stat status {};
    return ::stat(QFile::encodeName(folder).constData(), &status) == 0 &&
           WriteTarget::othersMayWrite(status);
}

} // namespace

QString data() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(FolderName);
}

bool contains(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return isInside(clean, data()) || isInside(clean, userSettingsFolder());
}

QString sharedFolderOnTheWay(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    for (const QString& root : {QDir::cleanPath(data()), QDir::cleanPath(userSettingsFolder())}) {
        if (!isInside(clean, root))
            continue;
        // Walks down one component at a time. For root /h/d and folder /h/d/x/y it checks /h/d,
        // then /h/d/x; after that indexOf gives -1 and left(-1) yields all of /h/d/x/y, whose size
        // ends the loop.
        for (QString part = root;;
             part = clean.left(clean.indexOf(QLatin1Char('/'), part.size() + 1))) {
            if (othersMayWrite(part))
                return part;
            if (part.size() >= clean.size())
                break;
        }
    }
    return {};
}

QString sharedFolderProblem() {
    // Folders that do not exist fail the stat and are skipped.
    for (const QString& folder :
         {userSettingsFolder(), data(), QDir(data()).filePath(QStringLiteral("backups")),
          QDir(data()).filePath(QStringLiteral("unsaved"))}) {
        if (othersMayWrite(folder))
            return WriteTarget::sharedOwnFolderRefusal(folder);
    }
    return {};
}

bool make(const QString& folder, QString* error) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    // Climbs to the nearest existing ancestor, collecting missing folders top first so each parent
    // is made before its child. The "/" check stops the loop, because the parent of "/" is "/"
    // again.
    for (QString part = clean; !part.isEmpty() && !QFileInfo::exists(part);
         part = QFileInfo(part).path()) {
        missing.prepend(part);
        if (part == QLatin1String("/"))
            break;
    }
    for (const QString& part : missing) {
        const QByteArray name = QFile::encodeName(part);
        // EEXIST means the folder appeared after the check; it is not an error here, and whether
        // it really is a folder is checked at the end.
        if (::mkdir(name.constData(), 0700) == 0) {
            // The umask may have taken bits away, never added any; this makes it 0700.
            (void)::chmod(name.constData(), 0700);
        } else if (errno != EEXIST) {
            if (error)
                *error =
                    QCoreApplication::translate("OwnFolders", "cannot create the folder %1: %2")
                        .arg(part, qt_error_string(errno));
            return false;
        }
    }
    // A file at the path passes the existence loop and creates nothing, so it is reported as
    // ENOTDIR here.
    if (!QFileInfo(clean).isDir()) {
        if (error)
            *error = QCoreApplication::translate("OwnFolders", "cannot create the folder %1: %2")
                         .arg(clean, qt_error_string(ENOTDIR));
        return false;
    }
    return true;
}

} // namespace OwnFolders

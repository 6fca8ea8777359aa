/*
 * Decides whether a path may be written, and opens it for writing. resolve follows the path's
 * links itself and notes whether the last folder is writable by others and is one of OwnFolders.
 * open resolves first, opens the result without following links or blocking, and then checks the
 * opened descriptor again, because the name may change between the two steps. In a folder others
 * may write, a file is written only when the user or the folder's owner owns it.
 */
#include "base/WriteTarget.h"

#include "base/OwnFolders.h"
#include "base/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace WriteTarget {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int MaxLinkHops = 40;

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

// Whether `group` is the user's own private group (named as the user,
// with no other members), which Debian gives every user.
bool isPrivateGroupOfUser(gid_t group) {
    // A lookup that fails, also for a buffer too small (ERANGE), makes the group count as shared.
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* userFound = nullptr;
    if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size(), &userFound) != 0 ||
        !userFound || userFound->pw_gid != group)
        return false;
    const QByteArray userName(userFound->pw_name);
    std::vector<char> groupBuffer(65536);
    struct group found {};
    struct group* groupFound = nullptr;
    if (::getgrgid_r(group, &found, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 ||
        !groupFound)
        return false;
    // A member list that names only the user still counts as having no other members.
    const bool noOtherMembers = !groupFound->gr_mem || !groupFound->gr_mem[0] ||
                                (userName == groupFound->gr_mem[0] && !groupFound->gr_mem[1]);
    return userName == groupFound->gr_name && noOtherMembers;
}

} // namespace

QString linkRefusal(const QString& path) {
    return QCoreApplication::translate("WriteTarget",
                                       "%1 is a link made by another user; it is not followed")
        .arg(path);
}

QString foreignFileRefusal(const QString& path) {
    return QCoreApplication::translate(
               "WriteTarget", "%1 belongs to another user in a folder that others may write; it is "
                              "not written")
        .arg(path);
}

QString sharedOwnFolderRefusal(const QString& folder) {
    return QCoreApplication::translate(
               "WriteTarget", "%1 may be written by other users; the program writes nothing there "
                              "until only you may write it (chmod 700 %1)")
        .arg(folder);
}

// A folder owned by neither the user nor root counts as writable by others whatever its mode.
// Group write counts only when the group is not the user's private group.
bool othersMayWrite(const struct stat& folder) {
    const uid_t user = ::geteuid();
    if (folder.st_uid != user && folder.st_uid != 0)
        return true;
    if (folder.st_mode & S_IWOTH)
        return true;
    return (folder.st_mode & S_IWGRP) && !isPrivateGroupOfUser(folder.st_gid);
}

bool resolve(const QString& path, Target* target, QString* error, Links links) {
    *target = {};
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat folder {};
    // Each pass looks at one name. A missing name ends the walk with exists false, since the file
    // is to be created. A non-link ends it with its status. A link is read, and its target, taken
    // relative to the link's folder, becomes the next name.
    for (int hops = 0;; ++hops) {
        const QString folderPath = QFileInfo(current).absolutePath();
        if (::stat(nameOf(folderPath).constData(), &folder) != 0)
            return fail(error, qt_error_string(errno));
        struct stat status {};
        if (::lstat(nameOf(current).constData(), &status) != 0) {
            if (errno != ENOENT)
                return fail(error, qt_error_string(errno));
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            target->exists = true;
            target->status = status;
            break;
        }
        if (links == Links::Never)
            return fail(error, SafeFile::linkReason());
        // A link is followed only when the user or the folder's owner made it; a link that another
        // user put in /tmp is refused.
        if (status.st_uid != ::geteuid() && status.st_uid != folder.st_uid)
            return fail(error, linkRefusal(current));
        // After 40 links have been followed, the walk gives up as the kernel would, with ELOOP.
        if (hops == MaxLinkHops)
            return fail(error, qt_error_string(ELOOP));
        QByteArray linked(4096, Qt::Uninitialized);
        const ssize_t size = ::readlink(nameOf(current).constData(), linked.data(), linked.size());
        if (size < 0)
            return fail(error, qt_error_string(errno));
        // readlink adds no terminating NUL, so the buffer is cut to the length it returned.
        linked.truncate(size);
        current = QDir::cleanPath(QDir(folderPath).absoluteFilePath(QFile::decodeName(linked)));
    }
    target->path = current;
    // `folder` holds the status of the last name's folder, because each pass stats the folder
    // before it looks at the name.
    target->folderOwner = folder.st_uid;
    target->sharedFolder = othersMayWrite(folder);
    const QString folderPath = QFileInfo(current).absolutePath();
    target->ownFolder = OwnFolders::contains(folderPath);
    // Inside the program's own folders, a shared folder stops every write: this folder when others
    // may write it, else whatever OwnFolders::sharedFolderOnTheWay names.
    if (target->ownFolder) {
        const QString shared =
            target->sharedFolder ? folderPath : OwnFolders::sharedFolderOnTheWay(folderPath);
        if (!shared.isEmpty())
            return fail(error, sharedOwnFolderRefusal(shared));
    }
    if (target->exists && !target->mayBeWritten(target->status.st_uid))
        return fail(error, foreignFileRefusal(current));
    return true;
}

bool Target::mayBeWritten(uid_t owner) const {
    return !sharedFolder || owner == ::geteuid() || owner == folderOwner;
}

int open(const QString& path, int flags, mode_t mode, QString* error, Links links) {
    Target target;
    if (!resolve(path, &target, error, links))
        return -1;
    // O_TRUNC is dropped, so opening never empties a file before the checks below have passed.
    // Files in the program's own folders are created with mode 0600.
    const int fd = ::open(nameOf(target.path).constData(),
                          (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          target.ownFolder ? mode_t(0600) : mode);
    if (fd < 0) {
        const int code = errno;
        // O_NOFOLLOW gives ELOOP when the last name is now a link.
        if (code == ELOOP) // a link put there since the path was followed
            fail(error, linkRefusal(target.path));
        else if (code == EISDIR || code == ENXIO) // a folder; a pipe or device with no other end
            fail(error, SafeFile::notRegularReason());
        else
            fail(error, qt_error_string(code));
        return -1;
    }
    // What was opened is checked, not what the name showed a moment ago.
    struct stat opened {};
    QString reason;
    if (::fstat(fd, &opened) != 0)
        reason = qt_error_string(errno);
    else if (!S_ISREG(opened.st_mode))
        reason = SafeFile::notRegularReason();
    else if (!target.mayBeWritten(opened.st_uid))
        reason = foreignFileRefusal(target.path);
    else if (target.ownFolder && opened.st_uid == ::geteuid() && ::fchmod(fd, 0600) != 0)
        reason = qt_error_string(errno);
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = qt_error_string(errno);
    // Any failed check closes the descriptor, so the caller gets either a checked descriptor or -1
    // with a reason.
    if (reason.isEmpty())
        return fd;
    ::close(fd);
    fail(error, reason);
    return -1;
}

} // namespace WriteTarget

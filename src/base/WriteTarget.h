#pragma once

#include <QString>

#include <sys/stat.h>

// The one rule for every file the program and the tool create, replace or append to (plans,
// CSV files, the settings file and its lock, backups, kept plans and their note, the
// production line's log, serial lock files), so that no user can make them write where that
// user chose:
// - the last part of the path is a link that is followed only when it belongs to the user
//   or to the owner of the folder it lies in (the kernel's rule for shared folders, here in
//   every folder); links further up are the system's business;
// - in a folder that anyone but the user and root may write (world- or group-writable, or
//   another user's), an existing file that belongs to neither the user nor the folder's owner
//   is refused (the kernel's protected_regular);
// - in one of the program's own folders (OwnFolders), nothing is written while another user
//   may write the folder, and new files are the user's alone (0600).
// Refusals name the path.
namespace WriteTarget {

// Where a write to a path lands.
struct Target {
    QString path;              // the file itself, the allowed links followed
    bool exists = false;       // something is there now
    struct stat status {};     // what is there (lstat), when it exists
    bool sharedFolder = false; // its folder may be written by someone but the user and root
    bool ownFolder = false;    // its folder is one of the program's own
    uid_t folderOwner = 0;

    // Whether a file of `owner` there may be written: any file in a folder only the user and
    // root may write, else only the user's own and the folder owner's.
    bool mayBeWritten(uid_t owner) const;
};

// Follows `path` under the rule to the file a write would change. Fails with the reason when
// a link is not to be followed, the folder is an own folder others may write, or an existing
// file belongs to another user in a shared folder.
// Lock files follow no link at all: `Links::Never` refuses one as "it is a link".
enum class Links { FollowTrusted, Never };
[[nodiscard]] bool resolve(const QString& path, Target* target, QString* error,
                           Links links = Links::FollowTrusted);

// Opens `path` for writing under the rule: `flags` are open(2)'s (O_WRONLY or O_RDWR, with
// O_APPEND, O_CREAT or O_EXCL as needed; never O_TRUNC). The last part is opened without
// following a link and without blocking, and what was opened is checked again (a regular
// file, its owner allowed) so that nothing swapped in between is written. A new file gets
// `mode` less the umask, or 0600 in an own folder. Returns the descriptor (close-on-exec),
// or -1 with the reason.
[[nodiscard]] int open(const QString& path, int flags, mode_t mode, QString* error,
                       Links links = Links::FollowTrusted);

// Whether the folder described by `folder` may be written by anyone but the user and root.
bool othersMayWrite(const struct stat& folder);

// The reason given for a refused link, for another user's file in a shared folder and for an
// own folder that others may write.
QString linkRefusal(const QString& path);
QString foreignFileRefusal(const QString& path);
QString sharedOwnFolderRefusal(const QString& folder);

} // namespace WriteTarget

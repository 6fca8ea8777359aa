#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// Reading and replacing the files the program keeps as a whole: the settings file and the
// data files. Only regular files are ever read or replaced; a pipe or a device path is
// refused at once, without blocking on it and without touching it.
//
// Every call that can fail returns false and, when `error` is given, puts the reason there in
// the system's words ("Permission denied", "No space left on device").
namespace SafeFile {

// Why a read failed.
enum class ReadFailure {
    None,
    Missing,    // nothing there (or a dangling link)
    NotRegular, // a folder, device, pipe or socket
    TooLarge,   // longer than asked for; `bytes` holds its beginning
    Unreadable, // the file could not be read (no permission, an I/O error)
};

// Reads the regular file at `path` (links are followed) when it holds at most maxBytes.
// A longer file fails with ReadFailure::TooLarge and leaves its first maxBytes in `bytes`.
[[nodiscard]] bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                        ReadFailure* failure = nullptr);

// Reads a lock file: as read(), but a link is never followed (it fails as NotRegular), so
// that a lock file planted as a link to a device or a pipe is never opened.
[[nodiscard]] bool readLockFile(const QString& path, qint64 maxBytes, QByteArray* bytes,
                                QString* error, ReadFailure* failure = nullptr);

// Replaces the file at `path` with `bytes`, or makes it. The bytes go to a temporary file
// beside it, which is written, flushed and synced with every result checked, and only then
// renamed over the file; so on any failure (a full disk, a size limit, a folder that refuses
// new files) the old file stays byte for byte and the temporary is removed. The folder is
// synced after the rename, so the new name survives a power cut too. Temporaries that an
// earlier, interrupted save of the same file left behind are removed first.
//
// Where the bytes go follows WriteTarget's rule: a link is followed (and kept) only when it
// belongs to the user or to the folder's owner; another user's file in a folder that others
// may write is refused; in the program's own folders files are made 0600. A link loop is an
// error.
//
// An existing file keeps its owner and mode, so it is replaced only when the user may write
// it and, unless the program runs as root, when it is the user's own: renaming over another
// user's file would silently make it the user's. Refuses a path that names anything but a
// regular file.
[[nodiscard]] bool save(const QString& path, const QByteArray& bytes, QString* error);

// Whether save() may replace or make the file at `path`, with the reason when not: checked
// before work whose result is to be saved (a radio's read) is begun.
[[nodiscard]] bool mayReplace(const QString& path, QString* error);

// The calls that make a save durable, in the order save() makes them: fsync of the
// temporary, rename over the file, fsync of the folder. Tests replace them to see the order.
struct DurabilityCalls {
    std::function<int(int)> fsync;
    std::function<int(const char*, const char*)> rename;
};
void setDurabilityCalls(DurabilityCalls calls);
void resetDurabilityCalls();

// Removes the temporaries that saves into `folder` left behind when they were killed before
// their last step, once they are older than `age`; a save still under way is left alone.
void removeStaleTemporaries(const QString& folder, std::chrono::seconds age);

// The reasons given for a path that is no regular file, for a file that is too large and for
// a link where none is followed.
QString notRegularReason();
QString tooLargeReason();
QString linkReason();

} // namespace SafeFile

#pragma once

#include <QByteArray>
#include <QString>

// Reading and replacing the files the program keeps as a whole: the settings file and the
// data files. Only regular files are ever read or replaced; a pipe or a device path is
// refused at once, without blocking on it and without touching it.
namespace SafeFile {

enum class ReadStatus {
    Ok,
    Missing, // nothing there (or a dangling link)
    Special, // a folder, device, pipe or socket
    Failed,  // the file could not be read; `error` says why
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;   // at most maxBytes of the file
    bool whole = false; // true when bytes hold the whole file
    QString error;
};

// Reads at most maxBytes of the regular file at `path` (links are followed).
ReadResult read(const QString& path, qint64 maxBytes);

// Replaces the file at `path` with `bytes`, or makes it. The bytes go to a temporary file
// beside it, which is written, flushed and synced with every result checked, and only then
// renamed over the file; so on any failure (a full disk, a size limit, a folder that refuses
// new files) the old file stays byte for byte and the temporary is removed. A symbolic link is
// followed and kept; an existing file keeps its owner and mode. Temporaries that an earlier,
// interrupted save of the same file left behind are removed first. Refuses a path that names
// anything but a regular file. Returns the empty text on success, else the reason.
QString save(const QString& path, const QByteArray& bytes);

// The reason given for a path that is no regular file.
QString notRegularReason();

} // namespace SafeFile

#pragma once

#include "codeplug/ChannelTable.h"
#include "codeplug/OptionalFeatures.h"

#include <QByteArray>
#include <QString>

// The ".QL7" data file: 92 lines of 8-bit text with CR LF line ends. Line 1 is the header,
// line 4 the band, lines 5..10 the six optional features (index and item text), lines 13..92
// the 80 channel rows, each "CH" followed by the eight cells of its row, every cell followed
// by " | ".
namespace DataFile {

inline const QString Header = QStringLiteral("KV-520 MEMORY CHANNEL");
inline const QString Extension = QStringLiteral("QL7");
// The file dialogs' filter.
inline const QString DialogFilter = QStringLiteral("QELTA70 File(*.QL7)");

constexpr int LineCount = 92;
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

struct Contents {
    QString bandText;
    FeatureSettings features;
    ChannelTable channels;
};

// The whole file, byte for byte.
QByteArray compose(const Contents& contents);

enum class ReadStatus { Ok, NotFound, IncorrectType };

struct ReadResult {
    ReadStatus status = ReadStatus::IncorrectType;
    Contents contents;
};

// Checks and reads a whole file's bytes. LF-only line ends and a missing line break at the
// very end are accepted; text after line 92 is ignored.
ReadResult parse(const QByteArray& bytes);

// Reads and checks the file at path; a path that is no regular file has the incorrect type.
ReadResult read(const QString& path);

// Writes the file through a temporary file that replaces the target only when complete, so a
// failed save leaves an old file as it was. Returns the empty text on success, else the
// reason.
QString write(const QString& path, const Contents& contents);

// The path with ".QL7" appended when its file name has no extension.
QString withExtension(const QString& path);

} // namespace DataFile

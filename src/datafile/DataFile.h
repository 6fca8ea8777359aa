#pragma once

#include "codeplug/ChannelTable.h"
#include "codeplug/OptionalFeatures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The ".QL7" data file: 92 lines of 8-bit text with CR LF line ends. Line 1 is the header,
// line 4 the band, lines 5..10 the six optional features (index and item text), lines 13..92
// the 80 channel rows, each "CH" followed by the eight cells of its row, every cell followed
// by " | ".
namespace DataFile {

inline const QString Header = QStringLiteral("KV-520 MEMORY CHANNEL");
inline const QString Extension = QStringLiteral("QL7");
// The file dialogs' filter.
inline QString dialogFilter() {
    return QCoreApplication::translate("DataFile", "QELTA70 File(*.QL7)");
}

constexpr int LineCount = 92;
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

struct Contents {
    QString bandText;
    FeatureSettings features;
    ChannelTable channels;
};

// The whole file, byte for byte.
QByteArray compose(const Contents& contents);

// Why a file could not be opened: nothing is there, or it is no data file (no regular file,
// unreadable, too large, or damaged).
enum class ReadStatus { Ok, NotFound, IncorrectType };

// Checks and reads a whole file's bytes. LF-only line ends and a missing line break at the
// very end are accepted; text after line 92 is ignored. False when the bytes are no data file.
[[nodiscard]] bool parse(const QByteArray& bytes, Contents* contents);

// Reads and checks the file at path. On failure `error` gives the reason (the system's, or
// notADataFileReason() for bytes that are no data file) and `status` which of the two.
[[nodiscard]] bool read(const QString& path, Contents* contents, QString* error,
                        ReadStatus* status = nullptr);

// The reason read() gives for a file whose bytes are no data file.
QString notADataFileReason();

// Writes the file through a temporary file that replaces the target only when complete, so a
// failed save leaves an old file as it was.
[[nodiscard]] bool write(const QString& path, const Contents& contents, QString* error);

// The path with ".QL7" appended when its file name has no extension.
QString withExtension(const QString& path);

} // namespace DataFile

#pragma once

#include "codeplug/ChannelTable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// The channel plan as a CSV file in the column layout of the common open-source radio
// programmer, so that frequency lists travel between programs. The optional features and the
// band are not part of it.
namespace ChannelCsv {

// The columns written, in this order.
const QStringList& header();

// A channel left out, with the reason.
struct Skipped {
    QString location; // as the line or the table gives it
    QString reason;
};

// Why a file or a plan gives nothing: the program and the tool then change and write nothing,
// since a file of no channels is no channel list to the common programmer.
inline QString nothingToImport() {
    return QCoreApplication::translate("ChannelCsv",
                                       "no line of the file holds a channel this radio can hold");
}
inline QString nothingToExport() {
    return QCoreApplication::translate("ChannelCsv",
                                       "the plan holds no channel the file could take");
}

struct ExportResult {
    QByteArray bytes;
    int exported = 0;       // lines of channels written
    QList<Skipped> skipped; // used channels whose cells hold no frequency the format can take
};

// One line per used channel, CR LF line ends; fields separated by commas, or by tabs for
// tab-separated text (the same layout, for receivers that prefer it).
ExportResult write(const ChannelTable& channels, QChar separator = QLatin1Char(','));

// The lines left out that an import lists with their reasons; the rest are only counted.
constexpr int ListedSkippedLines = 100;

struct ImportResult {
    bool ok = false;
    QString error;         // why the bytes are no channel list, when not ok
    ChannelTable channels; // the channels read; every other row empty
    int imported = 0;
    QList<Skipped> skipped; // the first lines the radio cannot hold, left out whole
    int skippedMore = 0;    // further lines left out, beyond ListedSkippedLines
    // Imported lines with a duplex of + or - and no Offset column: they take the common
    // programmer's default offset, which the reason names.
    QList<Skipped> assumedOffset;
    // readInOrder only: the channels of the lines the radio can hold, in the order of the lines,
    // each with its Location as the text gives it.
    struct Line {
        QString location;
        Channel cells;
    };
    QList<Line> inOrder; // at most ChannelTable::ChannelCount lines
    int inOrderMore = 0; // further lines the radio could hold, beyond those
};

// The imported channels (by location) whose receive or transmit frequency lies outside the
// band; they stay in the plan, as typed ones do.
QList<int> outsideBand(const ChannelTable& channels, const QString& bandText);
// What an imported channel outside the band is listed with.
QString outsideBandReason(const QString& bandText);

// "... and 1,048,461 more lines left out": the line that closes a list of skipped lines.
QString moreLeftOut(int count);

// Text from a file as the tool and the window show it: control characters escaped (\t, \n, \r,
// \x1B), so that no terminal acts on them, and cut to ShownFieldLength characters with "…".
// Every field of a file that a message or list shows goes through it.
constexpr int ShownFieldLength = 60;
QString shownText(const QString& text);

// Reads a channel list, tolerant of what real files hold: columns found by their header name
// in any order, missing columns taking the usual defaults, extra columns and fields ignored,
// quoted fields, UTF-8 with or without a byte-order mark, CR LF or LF. A line the radio cannot
// hold is skipped, never altered. Bytes that are no channel list (binary, empty, a header
// without lines) are not ok.
ImportResult read(const QByteArray& bytes);

// Reads channels pasted as text, CSV or tab-separated (told by the header line, the first line
// that is neither blank nor a "#" comment), under the same rules and with the same reasons as
// read(); the lines land in `inOrder` rather than at their Location, which may be anything.
// `channels` stays empty.
ImportResult readInOrder(const QByteArray& bytes);

// No channel list of 80 channels comes near this; a larger file is refused unread.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

// Reads the channel list in the file at `path` into `import`, as read() does. False when the
// file could not be read or is larger than MaxFileSize: `error` says why, and `missing` whether
// there is nothing at the path.
[[nodiscard]] bool readFile(const QString& path, ImportResult* import, QString* error,
                            bool* missing = nullptr);

} // namespace ChannelCsv

#pragma once

#include "codeplug/ChannelTable.h"

#include <QByteArray>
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

struct ExportResult {
    QByteArray bytes;
    QList<Skipped> skipped; // used channels whose cells hold no frequency the format can take
};

// One line per used channel, CR LF line ends.
ExportResult write(const ChannelTable& channels);

struct ImportResult {
    bool ok = false;
    QString error;         // why the bytes are no channel list, when not ok
    ChannelTable channels; // the channels read; every other row empty
    int imported = 0;
    QList<Skipped> skipped; // lines the radio cannot hold, left out whole
};

// Reads a channel list, tolerant of what real files hold: columns found by their header name
// in any order, missing columns taking the usual defaults, extra columns and fields ignored,
// quoted fields, UTF-8 with or without a byte-order mark, CR LF or LF. A line the radio cannot
// hold is skipped, never altered. Bytes that are no channel list (binary, empty, a header
// without lines) are not ok.
ImportResult read(const QByteArray& bytes);

} // namespace ChannelCsv

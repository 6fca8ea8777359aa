#pragma once

#include "datafile/ChannelCsv.h"

#include <QByteArray>
#include <QList>

#include <utility>

// Channels through the clipboard as text in the CSV layout (header line first), so that rows
// travel between this program, the common programmer, spreadsheets and text editors.
namespace ChannelClipboard {

struct Copied {
    QByteArray csv;  // comma-separated, for text/plain and text/csv
    QByteArray tsv;  // the same lines tab-separated, for text/tab-separated-values
    QList<int> rows; // the used rows copied
};

// The used channels among `rows` (empty rows are left out).
Copied copy(const ChannelTable& channels, const QList<int>& rows);

struct Pasted {
    // The text is a channel list (a header with Location and Frequency, then lines); when it
    // is not, it is a single value for a cell.
    bool isChannelList = false;
    // Text larger than any channel list file is neither a list nor a value: nothing is read.
    bool tooLarge = false;
    ChannelCsv::ImportResult read;         // the lines as read, with those left out
    QList<std::pair<int, Channel>> placed; // each channel and the row it goes into
    int notFitting = 0;                    // channels that had no row left below 80
};

// Places the channels of a pasted channel list from row `fromRow` downwards, in the order of
// the lines; their Locations are not used.
Pasted paste(const QByteArray& text, int fromRow);

} // namespace ChannelClipboard

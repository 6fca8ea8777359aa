/*
 * Copies chosen table rows to clipboard text as CSV and TSV bytes through ChannelCsv::write.
 * Places the channels of pasted text from a given row downward through ChannelCsv::readInOrder,
 * counting those that find no row.
 */
#include "datafile/ChannelClipboard.h"

namespace ChannelClipboard {

Copied copy(const ChannelTable& channels, const QList<int>& rows) {
    ChannelTable selected;
    Copied copied;
    for (int row : rows) {
        // Empty rows and rows already taken are skipped; copied.rows keeps the order of the
        // caller's list.
        if (!channels.isInUse(row) || copied.rows.contains(row))
            continue;
        selected.setChannel(row, channels.channel(row));
        copied.rows.append(row);
    }
    // With no used row, both texts stay empty.
    if (copied.rows.isEmpty())
        return copied;
    copied.csv = ChannelCsv::write(selected).bytes;
    copied.tsv = ChannelCsv::write(selected, QLatin1Char('\t')).bytes;
    return copied;
}

Pasted paste(const QByteArray& text, int fromRow) {
    Pasted pasted;
    if (text.size() > ChannelCsv::MaxFileSize) {
        pasted.tooLarge = true;
        return pasted;
    }
    pasted.read = ChannelCsv::readInOrder(text);
    pasted.isChannelList = pasted.read.ok;
    if (!pasted.isChannelList)
        return pasted;
    // Starting at 78 with five lines places rows 78, 79 and 80 and counts 2 as not fitting; a
    // fromRow below 1 starts at row 1.
    int row = std::max(fromRow, 1);
    for (const ChannelCsv::ImportResult::Line& line : pasted.read.inOrder) {
        if (row > ChannelTable::ChannelCount) {
            ++pasted.notFitting;
            continue;
        }
        pasted.placed.append({row++, line.cells});
    }
    // Lines beyond the table size that readInOrder only counted are added as well.
    pasted.notFitting += pasted.read.inOrderMore;
    return pasted;
}

} // namespace ChannelClipboard

#pragma once

#include "codeplug/ChannelTable.h"

#include <QString>
#include <QStringList>

// The channel table as texts, by column: what the grid shows, the data file holds and messages
// name. Each cell's text comes from its value's formatter and goes back through its parser
// (CellFormat), so the texts of a plan read back to the same plan.
namespace ChannelText {

// Calls `visit` with the cell of a channel in column 1..7; returns false for another column.
template <typename ChannelRef, typename Visit>
bool visitCell(ChannelRef& channel, int column, Visit&& visit) {
    switch (column) {
    case ColRxFrequency:
        visit(channel.rxFrequency);
        return true;
    case ColDecodeTone:
        visit(channel.decodeTone);
        return true;
    case ColTxFrequency:
        visit(channel.txFrequency);
        return true;
    case ColEncodeTone:
        visit(channel.encodeTone);
        return true;
    case ColTxPower:
        visit(channel.txPower);
        return true;
    case ColBandwidth:
        visit(channel.bandwidth);
        return true;
    case ColOption:
        visit(channel.option);
        return true;
    default:
        return false;
    }
}

// The text of a channel's cell in column 1..7; the empty text for another column.
QString cell(const Channel& channel, int column);
// Puts the cell a text makes into column 1..7; false for another column.
bool setCell(Channel& channel, int column, QStringView text);

// Any cell of the table as text: row 0 is the header, column 0 the channel numbers; cells
// outside the table are the empty text.
QString cell(const ChannelTable& table, int row, int column);
// Puts the cell a text makes into a channel row's column 0..7; false when nothing changed.
bool setCell(ChannelTable& table, int row, int column, QStringView text);

// A column's name in messages: its header without the blanks that size it ("RX Frequency").
QString columnName(int column);

// Every text the editors can put into a column, or texts as wide as any of them (a frequency
// is three digits, a point and five digits; each digit is tried, for fonts whose digits differ
// in width). Used to size the columns.
QStringList editableTexts(int column);

} // namespace ChannelText

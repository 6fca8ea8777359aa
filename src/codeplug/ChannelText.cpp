/*
 * Converts channel-table cells to text and back: visitCell picks the column's PlanCell, whose own
 * text() and fromText() do the work, so both directions share one column switch. Row 0 comes from
 * the header texts and column 0 from the table's number texts.
 */
#include "codeplug/ChannelText.h"

#include <type_traits>
#include <utility>

namespace ChannelText {

QString cell(const Channel& channel, int column) {
    QString text;
    visitCell(channel, column, [&](const auto& cell) { text = cell.text(); });
    return text;
}

bool setCell(Channel& channel, int column, QStringView text) {
    // decay_t strips the reference to name the cell's PlanCell type for fromText.
    return visitCell(channel, column,
                     [&](auto& cell) { cell = std::decay_t<decltype(cell)>::fromText(text); });
}

QString cell(const ChannelTable& table, int row, int column) {
    if (row == 0)
        return column >= 0 && column < ChannelTable::Cols ? ChannelTable::headerTexts().at(column)
                                                          : QString();
    if (column == ColNumber)
        return table.numberText(row);
    return cell(table.channel(row), column);
}

bool setCell(ChannelTable& table, int row, int column, QStringView text) {
    if (column == ColNumber)
        return table.setNumberText(row, text);
    Channel channel = table.channel(row);
    // The channel row is written only when the column is a data column; the result is then
    // whatever setChannel reports.
    return setCell(channel, column, text) && table.setChannel(row, std::move(channel));
}

QString columnName(int column) { return ChannelTable::headerTexts().value(column).trimmed(); }

QStringList editableTexts(int column) {
    switch (column) {
    case ColRxFrequency:
    case ColTxFrequency: {
        QStringList texts;
        // Ten texts, from "000.00000" to "999.99999"; d = '4' gives "444.44444".
        for (char d = '0'; d <= '9'; ++d)
            texts << QString(3, QLatin1Char(d)) + QLatin1Char('.') + QString(5, QLatin1Char(d));
        return texts;
    }
    case ColDecodeTone:
    case ColEncodeTone:
        return ToneList::items();
    case ColTxPower:
        return ChannelChoices::texts<TxPower>();
    case ColBandwidth:
        return ChannelChoices::texts<Bandwidth>();
    case ColOption:
        return ChannelChoices::texts<VoiceOption>();
    default:
        return {};
    }
}

} // namespace ChannelText

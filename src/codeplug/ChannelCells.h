#pragma once

#include "codeplug/ChannelTable.h"
#include "codeplug/ToneList.h"

#include <QString>
#include <QStringList>

// The texts of the channel table's fixed-vocabulary cells and their rules.
namespace ChannelCells {

inline const QString NoTone = QStringLiteral("None");
inline const QString High = QStringLiteral("High");
inline const QString Low = QStringLiteral("Low");
inline const QString Wide = QStringLiteral("25KHz");
inline const QString Narrow = QStringLiteral("12.5KHz");
inline const QString Off = QStringLiteral("Off");
inline const QString Compand = QStringLiteral("Compand");
inline const QString Scramble = QStringLiteral("Scramble");

// The items of the Option column's list, in order.
inline QStringList optionItems() { return {Off, Compand, Scramble}; }

// Every text the editors can put into a column, or texts as wide as any of them (a frequency
// is three digits, a point and five digits; each digit is tried, for fonts whose digits differ
// in width). Used to size the columns.
inline QStringList editableTexts(int column) {
    switch (column) {
    case ColRxFrequency:
    case ColTxFrequency: {
        QStringList texts;
        for (char d = '0'; d <= '9'; ++d)
            texts << QString(3, QLatin1Char(d)) + QLatin1Char('.') + QString(5, QLatin1Char(d));
        return texts;
    }
    case ColDecodeTone:
    case ColEncodeTone:
        return ToneList::items();
    case ColTxPower:
        return {High, Low};
    case ColBandwidth:
        return {Wide, Narrow};
    case ColOption:
        return optionItems();
    default:
        return {};
    }
}

// A click on TX Power: "High" becomes "Low", anything else "High".
inline QString togglePower(const QString& text) { return text == High ? Low : High; }

// A click on W/N: "25KHz" becomes "12.5KHz", anything else "25KHz".
inline QString toggleBandwidth(const QString& text) { return text == Wide ? Narrow : Wide; }

} // namespace ChannelCells

#pragma once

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

// A click on TX Power: "High" becomes "Low", anything else "High".
inline QString togglePower(const QString& text) { return text == High ? Low : High; }

// A click on W/N: "25KHz" becomes "12.5KHz", anything else "25KHz".
inline QString toggleBandwidth(const QString& text) { return text == Wide ? Narrow : Wide; }

} // namespace ChannelCells

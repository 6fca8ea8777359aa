#pragma once

#include "codeplug/ChannelText.h"
#include "codeplug/Codeplug.h"

#include <QString>
#include <QStringList>

// Plans written and read as the texts of their cells, as the grid shows them and a data file
// holds them: tests state plans in the program's own texts.

inline QString cellText(const ChannelTable& table, int row, int column) {
    return ChannelText::cell(table, row, column);
}
inline QString cellText(const Codeplug& codeplug, int row, int column) {
    return ChannelText::cell(codeplug.channels(), row, column);
}

inline bool setCellText(ChannelTable& table, int row, int column, const QString& text) {
    return ChannelText::setCell(table, row, column, text);
}
// Through the codeplug, so that its windows follow.
inline void setCellText(Codeplug& codeplug, int row, int column, const QString& text) {
    Channel channel = codeplug.channel(row);
    ChannelText::setCell(channel, column, text);
    codeplug.setChannel(row, channel);
}

// A channel of these texts for columns 1..7 in order; missing texts are empty.
inline Channel channelOf(const QStringList& texts) {
    Channel channel;
    for (int column = ColRxFrequency; column <= ColOption; ++column)
        ChannelText::setCell(channel, column, texts.value(column - ColRxFrequency));
    return channel;
}

inline QStringList textsOf(const Channel& channel) {
    QStringList texts;
    for (int column = ColRxFrequency; column <= ColOption; ++column)
        texts << ChannelText::cell(channel, column);
    return texts;
}

// A frequency written as the table writes it ("435.02500").
inline Frequency mhz(const QString& text) {
    return Frequency::fromText(text).value_or(Frequency(0));
}

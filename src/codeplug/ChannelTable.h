#pragma once

#include "codeplug/PlanCell.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Columns of the channel table as the grid, the data file and messages count them. Column 0
// holds the channel number, 1..7 the channel's data.
enum ChannelColumn : int {
    ColNumber = 0,
    ColRxFrequency = 1,
    ColDecodeTone = 2,
    ColTxFrequency = 3,
    ColEncodeTone = 4,
    ColTxPower = 5,
    ColBandwidth = 6,
    ColOption = 7,
};

// One channel: its seven cells. A channel is in use when it has a receive frequency; an unused
// channel's other cells are normally empty, but a data file may fill them, and they are kept.
struct Channel {
    PlanCell<Frequency> rxFrequency;
    PlanCell<Tone> decodeTone;
    PlanCell<Frequency> txFrequency; // empty: the channel does not transmit
    PlanCell<Tone> encodeTone;
    PlanCell<TxPower> txPower;
    PlanCell<Bandwidth> bandwidth;
    PlanCell<VoiceOption> option;

    // A channel as the editor makes it from a receive frequency: no tones, the same transmit
    // frequency, high power, wide, no voice option.
    static Channel made(Frequency frequency) {
        return {frequency,     Tone(),          frequency,       Tone(),
                TxPower::High, Bandwidth::Wide, VoiceOption::Off};
    }

    bool isInUse() const { return !rxFrequency.isEmpty(); }

    bool operator==(const Channel& other) const {
        return rxFrequency == other.rxFrequency && decodeTone == other.decodeTone &&
               txFrequency == other.txFrequency && encodeTone == other.encodeTone &&
               txPower == other.txPower && bandwidth == other.bandwidth && option == other.option;
    }
    bool operator!=(const Channel& other) const { return !(*this == other); }
};

// The channel plan: channels 1..80. Rows count from 1 as the channel numbers do; row 0 is the
// header of the grid and the data file.
class ChannelTable {
public:
    static constexpr int Rows = 81;
    static constexpr int Cols = 8;
    static constexpr int ChannelCount = 80;
    static constexpr int FirstDataColumn = ColRxFrequency;
    static constexpr int LastDataColumn = ColOption;

    // The eight column headers in the language of the program; their blanks size the columns.
    static QStringList headerTexts();

    static bool isChannelRow(int row) { return row >= 1 && row <= ChannelCount; }

    // A channel row's channel; an empty channel for any other row.
    const Channel& channel(int row) const;
    // The mutators return whether anything changed; rows other than 1..80 change nothing.
    bool setChannel(int row, Channel channel);
    bool clearRow(int row);
    bool clear();
    // Exchanges two channels; the channel numbers stay.
    bool swapRows(int a, int b);

    bool isInUse(int row) const { return channel(row).isInUse(); }

    // The channel number's text as a data file held it ("01".."80" unless the file wrote
    // another); only the data file changes it.
    QString numberText(int row) const;
    bool setNumberText(int row, QStringView text);

    bool operator==(const ChannelTable& other) const {
        return m_channels == other.m_channels && m_numbersAsFiled == other.m_numbersAsFiled;
    }
    bool operator!=(const ChannelTable& other) const { return !(*this == other); }

private:
    std::array<Channel, ChannelCount> m_channels;
    // Set only for a number a data file wrote otherwise than the row's own.
    std::array<std::optional<QString>, ChannelCount> m_numbersAsFiled;
};

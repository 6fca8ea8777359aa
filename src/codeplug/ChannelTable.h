#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Columns of the channel table. Column 0 holds the channel number, 1..7 the channel's data.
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

// The channel plan as text cells: 81 rows by 8 columns. Row 0 is the header, column 0 the
// channel number "01".."80"; rows 1..80 are channels 1..80. A channel is in use when its
// RX Frequency cell is not empty. The table does not validate what is put into it.
class ChannelTable {
public:
    static constexpr int Rows = 81;
    static constexpr int Cols = 8;
    static constexpr int ChannelCount = 80;
    static constexpr int FirstDataColumn = ColRxFrequency;
    static constexpr int LastDataColumn = ColOption;

    // The header format: fields separated by "|", a leading "^" centres the column, and the
    // blanks are part of the texts that size the columns.
    static const QString FormatString;

    ChannelTable();

    // Out-of-range cells read as the empty text and ignore writes. The mutators return
    // whether any cell changed.
    QString TextMatrix(int row, int column) const;
    bool setTextMatrix(int row, int column, const QString& text);

    bool isInUse(int row) const { return !TextMatrix(row, ColRxFrequency).isEmpty(); }

    // Puts the empty text into columns 1..7 of one row, or of every row.
    bool clearRow(int row);
    bool clear();

    // Exchanges the data cells (columns 1..7) of two rows; the channel numbers stay.
    bool swapRows(int a, int b);

    static bool isChannelRow(int row) { return row >= 1 && row <= ChannelCount; }

    // The eight header texts without the centring marks.
    static QStringList headerTexts();

private:
    std::array<std::array<QString, Cols>, Rows> m_cells;
};

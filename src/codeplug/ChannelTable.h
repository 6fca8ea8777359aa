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

// The seven data cells of one channel (columns ColRxFrequency..ColOption), reached by column.
class ChannelRow {
public:
    static constexpr int CellCount = ColOption;

    ChannelRow() = default;
    // The texts of columns 1..7 in order; missing texts are empty, extra ones ignored.
    explicit ChannelRow(const QStringList& texts);

    // Columns outside 1..7 read as the empty text and ignore writes.
    QString cell(int column) const;
    void setCell(int column, const QString& text);

    QStringList texts() const;

    bool operator==(const ChannelRow& other) const { return m_cells == other.m_cells; }
    bool operator!=(const ChannelRow& other) const { return !(*this == other); }

private:
    static bool isDataColumn(int column) { return column >= ColRxFrequency && column <= ColOption; }
    std::array<QString, CellCount> m_cells;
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

    // The data cells of a channel row; an empty row for any other row. setRow returns whether
    // any cell changed.
    ChannelRow row(int row) const;
    bool setRow(int row, const ChannelRow& cells);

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

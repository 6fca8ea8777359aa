#include "codeplug/ChannelTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelTable, FreshTableHasHeaderNumbersAndEmptyCells) {
    const ChannelTable table;
    const QStringList header = {"No.",          " RX Frequency ", " QT/DQT Dec ", " TX Frequency ",
                                " QT/DQT Enc ", " TX Power ",     "   W/N  ",     "  Option  "};
    for (int c = 0; c < ChannelTable::Cols; ++c)
        EXPECT_EQ(table.TextMatrix(0, c), header[c]);
    EXPECT_EQ(table.TextMatrix(1, 0), "01");
    EXPECT_EQ(table.TextMatrix(9, 0), "09");
    EXPECT_EQ(table.TextMatrix(80, 0), "80");
    for (int r = 1; r <= 80; ++r)
        for (int c = 1; c <= 7; ++c)
            ASSERT_TRUE(table.TextMatrix(r, c).isEmpty()) << r << "," << c;
}

TEST(ChannelTable, CellsOutsideTheTableReadEmptyAndIgnoreWrites) {
    ChannelTable table;
    table.setTextMatrix(81, 1, "x");
    table.setTextMatrix(1, 8, "x");
    table.setTextMatrix(-1, 0, "x");
    EXPECT_EQ(table.TextMatrix(81, 1), QString());
    EXPECT_EQ(table.TextMatrix(1, 8), QString());
    EXPECT_EQ(table.TextMatrix(-1, 0), QString());
}

TEST(ChannelTable, RowsAreTheSevenDataCellsByColumn) {
    const QStringList texts = {"435.02500", "67.0",    "440.00000", "D023N",
                               "Low",       "12.5KHz", "Compand"};
    ChannelTable table;
    EXPECT_TRUE(table.setRow(5, ChannelRow(texts)));
    EXPECT_FALSE(table.setRow(5, ChannelRow(texts))); // nothing changed
    for (int c = ColRxFrequency; c <= ColOption; ++c) {
        EXPECT_EQ(table.TextMatrix(5, c), texts.at(c - 1)) << c;
        EXPECT_EQ(table.row(5).cell(c), texts.at(c - 1)) << c;
    }
    EXPECT_EQ(table.TextMatrix(5, ColNumber), "05");
    EXPECT_EQ(table.row(5).texts(), texts);
    EXPECT_EQ(table.row(4), ChannelRow());
    // Rows other than channels neither give nor take cells.
    for (int row : {0, 81, -1}) {
        EXPECT_FALSE(table.setRow(row, ChannelRow(texts))) << row;
        EXPECT_EQ(table.row(row), ChannelRow()) << row;
    }
    EXPECT_EQ(table.TextMatrix(0, ColRxFrequency), " RX Frequency ");
}

TEST(ChannelTable, RowCellsOutsideTheDataColumnsReadEmptyAndIgnoreWrites) {
    ChannelRow row(QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}); // the eighth is extra
    for (int column : {int(ColNumber), ColOption + 1, -1}) {
        row.setCell(column, "x");
        EXPECT_EQ(row.cell(column), QString()) << column;
    }
    EXPECT_EQ(row.texts(), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(ChannelRow(QStringList{"1"}).texts(), QStringList({"1", "", "", "", "", "", ""}));
}

TEST(ChannelTable, InUseFollowsTheRxFrequencyCellOnly) {
    ChannelTable table;
    table.setTextMatrix(3, ColTxPower, "High");
    EXPECT_FALSE(table.isInUse(3));
    table.setTextMatrix(3, ColRxFrequency, "435.02500");
    EXPECT_TRUE(table.isInUse(3));
}

TEST(ChannelTable, ClearingKeepsNumbersAndHeader) {
    ChannelTable table;
    for (int c = 1; c <= 7; ++c) {
        table.setTextMatrix(1, c, "a");
        table.setTextMatrix(80, c, "b");
    }
    table.clear();
    EXPECT_EQ(table.TextMatrix(1, 0), "01");
    EXPECT_EQ(table.TextMatrix(0, 1), " RX Frequency ");
    for (int c = 1; c <= 7; ++c) {
        EXPECT_TRUE(table.TextMatrix(1, c).isEmpty());
        EXPECT_TRUE(table.TextMatrix(80, c).isEmpty());
    }
}

TEST(ChannelTable, SwapExchangesDataButNotNumbers) {
    ChannelTable table;
    table.setTextMatrix(4, ColRxFrequency, "146.52000");
    table.setTextMatrix(5, ColOption, "Scramble");
    table.swapRows(4, 5);
    EXPECT_EQ(table.TextMatrix(5, ColRxFrequency), "146.52000");
    EXPECT_EQ(table.TextMatrix(4, ColOption), "Scramble");
    EXPECT_EQ(table.TextMatrix(4, ColNumber), "04");
    EXPECT_EQ(table.TextMatrix(5, ColNumber), "05");
    table.swapRows(80, 81); // no row 81: nothing happens
    EXPECT_EQ(table.TextMatrix(80, ColNumber), "80");
}

} // namespace

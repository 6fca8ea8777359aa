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

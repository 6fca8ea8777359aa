/*
 * Checks the channel table of 81 rows by 8 columns: row 0 is a header and rows 1..80 are channels,
 * each with a two-digit number in column 0 and seven data cells in columns 1..7. Cells are read
 * and written as text through the plan-text helpers and as typed `Channel` values through
 * `setChannel` and `channel`. Rows and columns past the edges read empty and take no writes.
 * Clearing and swapping touch only the data cells, so the header and the numbers stay.
 */
#include "codeplug/ChannelTable.h"
#include "PlanText.h"

#include <gtest/gtest.h>

namespace {

// The header texts keep their padding spaces. Row numbers are zero-padded to two digits, so row 9
// reads "09" and row 80 reads "80".
TEST(ChannelTable, FreshTableHasHeaderNumbersAndEmptyCells) {
    const ChannelTable table;
    const QStringList header = {"No.",          " RX Frequency ", " QT/DQT Dec ", " TX Frequency ",
                                " QT/DQT Enc ", " TX Power ",     "   W/N  ",     "  Option  "};
    // `header` holds one text per column, in column order.
    for (int c = 0; c < ChannelTable::Cols; ++c)
        EXPECT_EQ(cellText(table, 0, c), header[c]);
    EXPECT_EQ(cellText(table, 1, 0), "01");
    EXPECT_EQ(cellText(table, 9, 0), "09");
    EXPECT_EQ(cellText(table, 80, 0), "80");
    // ASSERT ends the test at the first data cell that is not empty, instead of reporting up to
    // 560 failures.
    for (int r = 1; r <= 80; ++r)
        for (int c = 1; c <= 7; ++c)
            ASSERT_TRUE(cellText(table, r, c).isEmpty()) << r << "," << c;
}

// Row 81, column 8 and row -1 each lie one step past an edge of the table.
TEST(ChannelTable, CellsOutsideTheTableReadEmptyAndIgnoreWrites) {
    ChannelTable table;
    setCellText(table, 81, 1, "x");
    setCellText(table, 1, 8, "x");
    setCellText(table, -1, 0, "x");
    EXPECT_EQ(cellText(table, 81, 1), QString());
    EXPECT_EQ(cellText(table, 1, 8), QString());
    EXPECT_EQ(cellText(table, -1, 0), QString());
}

TEST(ChannelTable, ChannelsAreSetAndReadByRow) {
    const QStringList texts = {"435.02500", "67.0",    "440.00000", "D023N",
                               "Low",       "12.5KHz", "Compand"};
    ChannelTable table;
    // `setChannel` returns whether the row changed, so the same channel written a second time
    // gives false.
    EXPECT_TRUE(table.setChannel(5, channelOf(texts)));
    EXPECT_FALSE(table.setChannel(5, channelOf(texts))); // nothing changed
    // Data column c matches `texts.at(c - 1)` because column 0 holds the row number, not channel
    // data.
    for (int c = ColRxFrequency; c <= ColOption; ++c)
        EXPECT_EQ(cellText(table, 5, c), texts.at(c - 1)) << c;
    EXPECT_EQ(cellText(table, 5, ColNumber), "05");
    // The typed view of the same cells: the TX text is an `mhz` value, "D023N" is a normal DCS
    // tone and "Low" is `TxPower::Low`.
    EXPECT_EQ(table.channel(5).txFrequency, mhz("440.00000"));
    EXPECT_EQ(table.channel(5).encodeTone.value()->kind(), Tone::Kind::DcsNormal);
    EXPECT_EQ(table.channel(5).txPower, TxPower::Low);
    // A row that was never written reads as a default `Channel`.
    EXPECT_EQ(table.channel(4), Channel());
    // Rows other than channels neither give nor take channels.
    for (int row : {0, 81, -1}) {
        EXPECT_FALSE(table.setChannel(row, channelOf(texts))) << row;
        EXPECT_EQ(table.channel(row), Channel()) << row;
    }
    // The rejected write to row 0 left the header text as it was.
    EXPECT_EQ(cellText(table, 0, ColRxFrequency), " RX Frequency ");
}

// What a cell makes of a text: the value it names, and the text itself when it is not the
// value's own, so that every text reads back as it was given.
TEST(ChannelTable, ACellKeepsATextThatIsNotItsValuesOwn) {
    // `named` is what `value().has_value()` reports and `kept` is what `hasKeptText()` reports.
    // For example, "435.025" names the same frequency as "435.02500", but it differs from that
    // value's formatted text, so it is kept. "hello" names nothing and is kept as given. The empty
    // text is neither named nor kept.
    const struct {
        int column;
        const char* text;
        bool named; // the text names a value
        bool kept;  // the text is kept with the cell
    } cases[] = {
        {ColRxFrequency, "435.02500", true, false}, {ColRxFrequency, "435.025", true, true},
        {ColRxFrequency, " 435.02500", true, true}, {ColRxFrequency, "hello", false, true},
        {ColTxFrequency, "0435.02500", true, true}, {ColDecodeTone, "D023I", true, false},
        {ColDecodeTone, "None", true, false},       {ColEncodeTone, "67", false, true},
        {ColTxPower, "Low", true, false},           {ColTxPower, "LOW", false, true},
        {ColBandwidth, "12.5KHz", true, false},     {ColBandwidth, "12.5kHz", false, true},
        {ColOption, "Scramble", true, false},       {ColOption, "scramble ", false, true},
        {ColRxFrequency, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Channel channel;
        ChannelText::setCell(channel, c.column, QString::fromLatin1(c.text));
        EXPECT_EQ(ChannelText::cell(channel, c.column), c.text);
        // `visitCell` passes the column's typed cell to the lambda, and the types differ from
        // column to column, hence the generic `auto` parameter.
        ChannelText::visitCell(channel, c.column, [&](const auto& cell) {
            EXPECT_EQ(cell.value().has_value(), c.named);
            EXPECT_EQ(cell.hasKeptText(), c.kept);
            EXPECT_EQ(cell.isEmpty(), QString(c.text).isEmpty());
        });
    }
}

TEST(ChannelTable, ColumnsOutsideTheDataColumnsReadEmptyAndIgnoreWrites) {
    // `channelOf` fills data columns 1..7 in list order. Entries that are missing become empty
    // texts, as the last check shows.
    Channel channel = channelOf({"1", "2", "3", "4", "5", "6", "7"});
    const Channel before = channel;
    // The number column, the column after `ColOption` and -1 are not data columns of a `Channel`.
    // `setCell` returns false for them, and the channel compares equal to its copy afterwards.
    for (int column : {int(ColNumber), ColOption + 1, -1}) {
        EXPECT_FALSE(ChannelText::setCell(channel, column, u"x")) << column;
        EXPECT_EQ(ChannelText::cell(channel, column), QString()) << column;
    }
    EXPECT_EQ(channel, before);
    EXPECT_EQ(textsOf(channelOf({"1"})), QStringList({"1", "", "", "", "", "", ""}));
}

// Writing the row's own number "07" is no change. "7a" is kept, so the table no longer equals a
// fresh one. Writing "07" back drops the kept text and restores equality. An empty number is a
// text like any other: it is kept and reads back as "".
TEST(ChannelTable, ANumberAFileWroteOtherwiseIsKeptAndItsOwnIsNot) {
    ChannelTable table;
    EXPECT_FALSE(setCellText(table, 7, ColNumber, "07"));
    EXPECT_TRUE(setCellText(table, 7, ColNumber, "7a"));
    EXPECT_EQ(cellText(table, 7, ColNumber), "7a");
    EXPECT_NE(table, ChannelTable());
    EXPECT_TRUE(setCellText(table, 7, ColNumber, "07"));
    EXPECT_EQ(table, ChannelTable());
    EXPECT_TRUE(setCellText(table, 8, ColNumber, ""));
    EXPECT_EQ(cellText(table, 8, ColNumber), "");
}

// Only the RX frequency cell decides whether a row is in use. A TX power on its own does not.
TEST(ChannelTable, InUseFollowsTheRxFrequencyCellOnly) {
    ChannelTable table;
    setCellText(table, 3, ColTxPower, "High");
    EXPECT_FALSE(table.isInUse(3));
    setCellText(table, 3, ColRxFrequency, "435.02500");
    EXPECT_TRUE(table.isInUse(3));
}

// Rows 1 and 80, the first and last channels, are filled and then cleared.
TEST(ChannelTable, ClearingKeepsNumbersAndHeader) {
    ChannelTable table;
    for (int c = 1; c <= 7; ++c) {
        setCellText(table, 1, c, "a");
        setCellText(table, 80, c, "b");
    }
    table.clear();
    EXPECT_EQ(cellText(table, 1, 0), "01");
    EXPECT_EQ(cellText(table, 0, 1), " RX Frequency ");
    for (int c = 1; c <= 7; ++c) {
        EXPECT_TRUE(cellText(table, 1, c).isEmpty());
        EXPECT_TRUE(cellText(table, 80, c).isEmpty());
    }
}

// `swapRows` exchanges the data cells while column 0 keeps each row's own number.
TEST(ChannelTable, SwapExchangesDataButNotNumbers) {
    ChannelTable table;
    setCellText(table, 4, ColRxFrequency, "146.52000");
    setCellText(table, 5, ColOption, "Scramble");
    table.swapRows(4, 5);
    EXPECT_EQ(cellText(table, 5, ColRxFrequency), "146.52000");
    EXPECT_EQ(cellText(table, 4, ColOption), "Scramble");
    EXPECT_EQ(cellText(table, 4, ColNumber), "04");
    EXPECT_EQ(cellText(table, 5, ColNumber), "05");
    // The swap involves a row outside the table, so it is ignored and row 80 keeps its state.
    table.swapRows(80, 81); // no row 81: nothing happens
    EXPECT_EQ(cellText(table, 80, ColNumber), "80");
}

} // namespace

/*
 * Checks the CSV exchange of channel plans. ChannelCsv::write turns a ChannelTable into a header
 * and one line per used channel. ChannelCsv::read turns bytes back into a table and a list of
 * skipped lines with reasons, and readInOrder keeps lines in file order for pasting. A shared
 * table of twelve channels, each given as seven cells and as the line it must export to, drives
 * the export, round-trip and paste tests; it is placed into rows 1, 4, 7 and so on. Later tests
 * feed hand-made files to cover foreign column layouts, comment lines, duplicate locations, the
 * cap on listed skipped lines and input that is refused outright.
 */
#include "datafile/ChannelCsv.h"
#include "PlanText.h"

#include <gtest/gtest.h>

namespace {

// The column order write must produce. Every line ends in CRLF, so the expected bytes below also
// join lines with \r\n.
const QByteArray Header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                          "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,"
                          "RPT1CALL,RPT2CALL,DVCODE\r\n";

// A channel as cells (RX, decoder, TX, encoder, power, W/N, option) and as its CSV line.
struct Channel {
    // The seven data cells in column order; tableOfChannels gives column c the entry at c - 1.
    QStringList cells;
    // Everything after Location and Name. rToneFreq and DtcsCode carry the encoder side, while
    // cToneFreq and RxDtcsCode carry the decoder side. Unused fields keep 88.5, 023 and NN, and
    // CrossMode reads encoder->decoder. For example, a D754N decoder with an 88.5 encoder becomes
    // Cross, Tone->DTCS, RxDtcsCode 754. A TX of 441.00625 under an RX of 446.00625 becomes duplex
    // - with offset 5.000000, and an empty TX becomes duplex off. D023I decoding with D023N
    // encoding gives polarity NR, and 12.5KHz becomes NFM.
    QByteArray line;
};

// Every tone pairing, both rasters, every duplex form, both powers and widths, every option.
const Channel Channels[] = {
    {{"146.52000", "None", "146.52000", "None", "High", "25KHz", "Off"},
     ",146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,"},
    {{"446.00625", "None", "441.00625", "88.5", "Low", "12.5KHz", "Scramble"},
     ",446.006250,-,5.000000,Tone,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,,1.0W,Scramble,,,,"},
    {{"435.02500", "100.0", "", "100.0", "High", "25KHz", "Compand"},
     ",435.025000,off,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,FM,5.00,,5.0W,Compand,,,,"},
    {{"435.00000", "D023I", "440.00000", "D023N", "High", "25KHz", "Off"},
     ",435.000000,+,5.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "D754N", "435.00000", "88.5", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,88.5,88.5,023,NN,754,Tone->DTCS,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "67.0", "435.00000", "D017I", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,88.5,67.0,017,RN,023,DTCS->Tone,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "D025I", "435.00000", "D023N", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,88.5,88.5,023,NR,025,DTCS->DTCS,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "88.5", "435.00000", "None", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,88.5,88.5,023,NN,023,->Tone,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "None", "435.00000", "D023I", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,88.5,88.5,023,RN,023,DTCS->,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "D031N", "435.00000", "None", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,88.5,88.5,023,NN,031,->DTCS,FM,5.00,,5.0W,,,,,"},
    {{"435.00000", "100.0", "435.00000", "254.1", "High", "25KHz", "Off"},
     ",435.000000,,0.000000,Cross,254.1,100.0,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,"},
    {{"100.00000", "63.0", "550.00000", "63.0", "Low", "12.5KHz", "Off"},
     ",100.000000,+,450.000000,TSQL,88.5,63.0,023,NN,023,Tone->Tone,NFM,5.00,,1.0W,,,,,"},
};

// Channel i of the table sits in row 3 * i + 1, so that gaps between used rows are covered.
int rowOf(int i) { return 3 * i + 1; }

// Builds a table holding only the shared channels, each in rowOf(i), so rows 1 to 34 are used
// every third row and the rows between stay empty. Each cell list must follow data column order,
// since column c takes entry c - 1.
ChannelTable tableOfChannels() {
    ChannelTable table;
    for (int i = 0; i < int(std::size(Channels)); ++i) {
        for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c)
            setCellText(table, rowOf(i), c, Channels[i].cells.at(c - 1));
    }
    return table;
}

// Reads one row's data cells in column order, the same shape as Channel::cells, so rows can be
// compared with the table or with seven empty strings.
QStringList rowOfTable(const ChannelTable& table, int row) {
    QStringList cells;
    for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c)
        cells << cellText(table, row, c);
    return cells;
}

// Each expected line is the row number, then CH plus the row padded to two digits, then the
// table's line: row 1 gives 1,CH01 and row 34 gives 34,CH34. Empty rows produce no line. Every
// shared channel is writable, so nothing may be skipped.
TEST(ChannelCsv, ExportWritesOneLinePerUsedChannelInTheCommonLayout) {
    QByteArray expected = Header;
    for (int i = 0; i < int(std::size(Channels)); ++i)
        expected += QByteArray::number(rowOf(i)) + ",CH" +
                    QByteArray::number(rowOf(i)).rightJustified(2, '0') + Channels[i].line + "\r\n";
    const ChannelCsv::ExportResult exported = ChannelCsv::write(tableOfChannels());
    EXPECT_EQ(exported.bytes, expected);
    EXPECT_TRUE(exported.skipped.isEmpty());
}

TEST(ChannelCsv, ExportThenImportGivesTheSamePlan) {
    const ChannelTable table = tableOfChannels();
    const ChannelCsv::ImportResult imported = ChannelCsv::read(ChannelCsv::write(table).bytes);
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    // Only the twelve used rows count as imported.
    EXPECT_EQ(imported.imported, int(std::size(Channels)));
    EXPECT_TRUE(imported.skipped.isEmpty());
    // The loop also covers row 0 and every gap row, so the import must leave each row that write
    // did not fill exactly as empty as the original.
    for (int row = 0; row <= ChannelTable::ChannelCount; ++row)
        EXPECT_EQ(rowOfTable(imported.channels, row), rowOfTable(table, row)) << row;
}

// readInOrder must accept both separators that write offers. Each entry keeps its cells as
// ChannelTable::channel returns them, and its Location field as text, such as "4" for i = 1.
TEST(ChannelCsv, PastedTextReadsInLineOrderAsCsvOrTabSeparated) {
    const ChannelTable table = tableOfChannels();
    for (QChar separator : {QLatin1Char(','), QLatin1Char('\t')}) {
        SCOPED_TRACE(separator == QLatin1Char(',') ? "CSV" : "TSV");
        const ChannelCsv::ImportResult pasted =
            ChannelCsv::readInOrder(ChannelCsv::write(table, separator).bytes);
        ASSERT_TRUE(pasted.ok) << pasted.error.toStdString();
        ASSERT_EQ(pasted.inOrder.size(), qsizetype(std::size(Channels)));
        for (int i = 0; i < int(std::size(Channels)); ++i) {
            EXPECT_EQ(pasted.inOrder.at(i).cells, table.channel(rowOf(i))) << i;
            EXPECT_EQ(pasted.inOrder.at(i).location, QString::number(rowOf(i)));
        }
    }
}

TEST(ChannelCsv, PastedLinesKeepTheirOrderWhateverTheirLocationAndAreSkippedForTheSameReasons) {
    const QByteArray text = "Location,Frequency,Mode\n"
                            "500,446.00625,FM\n"
                            "7,1296.0,FM\n"
                            "500,446.01875,NFM\n"
                            "x,446.03125,FM\n";
    const ChannelCsv::ImportResult pasted = ChannelCsv::readInOrder(text);
    ASSERT_TRUE(pasted.ok);
    ASSERT_EQ(pasted.inOrder.size(), 3);
    EXPECT_EQ(ChannelText::cell(pasted.inOrder.at(0).cells, ColRxFrequency), "446.00625");
    EXPECT_EQ(ChannelText::cell(pasted.inOrder.at(1).cells, ColBandwidth), "12.5KHz");
    EXPECT_EQ(pasted.inOrder.at(2).location, "x");
    EXPECT_EQ(pasted.imported, 3);
    // The same line read as a file gives the same reason.
    const ChannelCsv::ImportResult file = ChannelCsv::read(text);
    ASSERT_EQ(pasted.skipped.size(), 1);
    EXPECT_EQ(pasted.skipped.first().location, "7");
    ASSERT_FALSE(file.skipped.isEmpty());
    // read may list more lines than the paste does, so this looks up only the reason given for one
    // location. It returns an empty string when that location is absent, which cannot match a real
    // reason.
    const auto reasonFor = [](const ChannelCsv::ImportResult& r, const QString& location) {
        for (const ChannelCsv::Skipped& s : r.skipped)
            if (s.location == location)
                return s.reason;
        return QString();
    };
    EXPECT_EQ(pasted.skipped.first().reason, reasonFor(file, "7"));
    // Text with no header naming known columns is refused rather than read as a one-line list.
    EXPECT_FALSE(ChannelCsv::readInOrder("just a value").ok);
}

// Row 1's RX text has a trailing letter, and row 2's TX of 999 MHz cannot be held. Neither row is
// written, so the output is the header alone, and both rows are reported by location in row order.
TEST(ChannelCsv, ExportLeavesOutCellsThatHoldNoFrequency) {
    ChannelTable table;
    setCellText(table, 1, ColRxFrequency, "435.025001x");
    setCellText(table, 2, ColRxFrequency, "435.00000");
    setCellText(table, 2, ColTxFrequency, "999.00000");
    const ChannelCsv::ExportResult exported = ChannelCsv::write(table);
    EXPECT_EQ(exported.bytes, Header);
    ASSERT_EQ(exported.skipped.size(), 2);
    EXPECT_EQ(exported.skipped[0].location, "1");
    EXPECT_EQ(exported.skipped[1].location, "2");
}

TEST(ChannelCsv, ImportTakesFilesAsOtherProgramsWriteThem) {
    // Columns in another order, some missing, extra fields, quotes, a byte-order mark, LF.
    const QByteArray file =
        "\xEF\xBB\xBF"
        "Name,Frequency,Location,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
        "Mode,Power,Comment,Extra\n"
        "\"Simplex, calling\",162.4,1,,,,,,,,NFM,Low,,x,y,z\n"
        // Polarity: the first letter is the transmitted code's, R for inverted.
        "Repeater,446.006250,2,split,441.00625,DTCS,,,23,RN,FM,0.5W,\"my \"\"Scramble\"\"\",\n"
        "AM air,118.100000,3,,,,,,,,AM,5.0W,,\n"
        "Beyond,435.000000,81,,,,,,,,FM,5.0W,,\n"
        "Off raster,435.001000,4,,,,,,,,FM,5.0W,,\n"
        "Odd tone,435.000000,5,,,Tone,69.4,,,,FM,5.0W,,\n"
        "Odd code,435.000000,6,,,DTCS,,,024,NN,FM,5.0W,,\n"
        "Digital,435.000000,7,,,DTCS-R,,,,,FM,5.0W,,\n"
        "Too high,550.005000,8,,,,,,,,FM,5.0W,,\n"
        "Minus,145.000000,9,-,0.6,Tone,88.50,,,,FM,High,Compand,\n"
        "Huge tone,435.000000,10,,,Tone,8860060000,,,,FM,5.0W,,\n"
        "Again,146.000000,1,,,,,,,,FM,5.0W,,\n"
        "\n";
    const ChannelCsv::ImportResult imported = ChannelCsv::read(file);
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    // Only location 2, location 9 and the final line for location 1 are imported. Row 2 shows
    // split reading Offset as the TX frequency itself. The code 23 reads as 023, and polarity RN
    // puts the inverted code on the encoder (D023I) and the normal one on the decoder. 0.5W
    // becomes Low.
    EXPECT_EQ(imported.imported, 3);
    // The later line for location 1 wins.
    EXPECT_EQ(rowOfTable(imported.channels, 1),
              QStringList({"146.00000", "None", "146.00000", "None", "High", "25KHz", "Off"}));
    // A comment that merely mentions scrambling is free text.
    EXPECT_EQ(rowOfTable(imported.channels, 2),
              QStringList({"446.00625", "D023N", "441.00625", "D023I", "Low", "25KHz", "Off"}));
    // Duplex - with 0.6 subtracts from 145.000000 to give 144.40000. The tone 88.50 is kept as
    // 88.5, and the exact comment Compand becomes the option.
    EXPECT_EQ(rowOfTable(imported.channels, 9),
              QStringList({"145.00000", "None", "144.40000", "88.5", "High", "25KHz", "Compand"}));
    QStringList skipped;
    for (const ChannelCsv::Skipped& s : imported.skipped)
        skipped << s.location;
    // Skipped lines are listed in the order they are found. The first line for location 1 is
    // reported only when the last line replaces it, so it comes last.
    EXPECT_EQ(skipped, QStringList({"3", "81", "4", "5", "6", "7", "8", "10", "1"}));
    // No refused line may leave a partial channel in its row.
    for (int row : {3, 4, 5, 6, 7, 8, 10})
        EXPECT_FALSE(imported.channels.isInUse(row)) << row;
}

// Files as the common open-source programmer reads them: one line per case after the header,
// and the row the line gives channel 1 (empty when the line is left out).
TEST(ChannelCsv, ImportReadsLinesAsTheCommonProgrammerDoes) {
    const struct {
        const char* what;
        QByteArray header;
        // The option comes from a Comment that is exactly Compand or Scramble after trimming and
        // ignoring case, as in " compand " and "SCRAMBLE". Any longer text leaves Off.
        QByteArray line;
        // The seven expected cells. With TSQL and both tone columns, cToneFreq 123.0 fills both
        // sides. With a single tone column, its value serves whichever side the mode needs, so
        // Tone with only cToneFreq 100.0 sets the encoder.
        QStringList row;
        QString reason; // why the line is left out
    } cases[] = {
        {"option from the exact comment",
         "Location,Frequency,Comment",
         "1,146.52, compand ",
         {"146.52000", "None", "146.52000", "None", "High", "25KHz", "Compand"},
         ""},
        {"option from the exact comment",
         "Location,Frequency,Comment",
         "1,146.52,SCRAMBLE",
         {"146.52000", "None", "146.52000", "None", "High", "25KHz", "Scramble"},
         ""},
        {"free-text comment",
         "Location,Frequency,Comment",
         "1,146.52,Scrambler off here",
         {"146.52000", "None", "146.52000", "None", "High", "25KHz", "Off"},
         ""},
        {"free-text comment",
         "Location,Frequency,Comment",
         "1,146.52,no compander please",
         {"146.52000", "None", "146.52000", "None", "High", "25KHz", "Off"},
         ""},
        {"TSQL with only rToneFreq",
         "Location,Frequency,Tone,rToneFreq",
         "1,146.52,TSQL,100.0",
         {"146.52000", "100.0", "146.52000", "100.0", "High", "25KHz", "Off"},
         ""},
        {"Tone with only cToneFreq",
         "Location,Frequency,Tone,cToneFreq",
         "1,146.52,Tone,100.0",
         {"146.52000", "None", "146.52000", "100.0", "High", "25KHz", "Off"},
         ""},
        {"cross with only rToneFreq",
         "Location,Frequency,Tone,CrossMode,rToneFreq",
         "1,146.52,Cross,Tone->Tone,100.0",
         {"146.52000", "100.0", "146.52000", "100.0", "High", "25KHz", "Off"},
         ""},
        {"cross with only cToneFreq",
         "Location,Frequency,Tone,CrossMode,cToneFreq",
         "1,146.52,Cross,Tone->,123.0",
         {"146.52000", "None", "146.52000", "123.0", "High", "25KHz", "Off"},
         ""},
        {"both tone columns",
         "Location,Frequency,Tone,rToneFreq,cToneFreq",
         "1,146.52,TSQL,100.0,123.0",
         {"146.52000", "123.0", "146.52000", "123.0", "High", "25KHz", "Off"},
         ""},
        {"only a location", "Location,Frequency", "1", {}, "the frequency is missing"},
        {"empty frequency", "Location,Frequency", "1, ", {}, "the frequency is missing"},
    };
    // Each case reads its own two-line file, so nothing carries over between cases.
    for (const auto& c : cases) {
        const ChannelCsv::ImportResult imported = ChannelCsv::read(c.header + "\n" + c.line);
        ASSERT_TRUE(imported.ok) << c.what;
        EXPECT_EQ(rowOfTable(imported.channels, 1),
                  c.row.isEmpty() ? QStringList(7, QString()) : c.row)
            << c.what;
        // A kept line leaves no skipped entry, and a refused one leaves exactly one, with the
        // expected reason.
        ASSERT_EQ(imported.skipped.size(), c.reason.isEmpty() ? 0 : 1) << c.what;
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(imported.skipped.first().reason, c.reason) << c.what;
        }
    }
}

// Lines starting with #, even before the header or after leading spaces, are ignored and never
// listed, so row 2 stays empty. Location 1 goes from 146.52 to 146.55, and the 146.52 line is
// listed as replaced. The later 999 line fails on its own without displacing 146.55, leaving two
// imported rows, 1 and 3.
TEST(ChannelCsv, CommentLinesAreSkippedAndALaterLineForALocationWins) {
    const ChannelCsv::ImportResult imported = ChannelCsv::read("# made by hand\n"
                                                               "Location,Frequency\n"
                                                               "#2,146.00\n"
                                                               "1,146.52\n"
                                                               " # a note, with a comma\n"
                                                               "1,146.55\n"
                                                               "1,999\n"
                                                               "3,147.00\n");
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    EXPECT_EQ(imported.imported, 2);
    EXPECT_EQ(cellText(imported.channels, 1, ColRxFrequency), "146.55000");
    EXPECT_EQ(cellText(imported.channels, 2, ColRxFrequency), "");
    EXPECT_EQ(cellText(imported.channels, 3, ColRxFrequency), "147.00000");
    QStringList listed;
    for (const ChannelCsv::Skipped& s : imported.skipped)
        listed << s.location + ": " + s.reason;
    EXPECT_EQ(listed, QStringList({"1: replaced by a later line for the same location",
                                   "1: frequency 999 MHz is not one this radio can hold"}));
}

// Bad lines use locations from 100 upward, which no row holds, and a final good line for 7 shows
// that reading goes on past the cap. With 101 bad lines, the list holds 100 to 199 and skippedMore
// is 1; with 5000 lines, skippedMore is 4900.
TEST(ChannelCsv, LinesLeftOutBeyondTheFirstHundredAreOnlyCounted) {
    const struct {
        int badLines;
        int listed;
        int more;
    } cases[] = {{0, 0, 0}, {100, 100, 0}, {101, 100, 1}, {5000, 100, 4900}};
    for (const auto& c : cases) {
        QByteArray bytes = "Location,Frequency\n";
        for (int i = 0; i < c.badLines; ++i)
            bytes += QByteArray::number(100 + i) + ",146.52\n";
        bytes += "7,146.52\n";
        const ChannelCsv::ImportResult result = ChannelCsv::read(bytes);
        ASSERT_TRUE(result.ok) << c.badLines;
        EXPECT_EQ(result.imported, 1) << c.badLines;
        ASSERT_EQ(result.skipped.size(), c.listed) << c.badLines;
        EXPECT_EQ(result.skippedMore, c.more) << c.badLines;
        if (c.listed > 0) { // the first lines, in file order
            EXPECT_EQ(result.skipped.first().location, "100");
            EXPECT_EQ(result.skipped.last().location, QString::number(100 + c.listed - 1));
        }
    }
    // moreLeftOut groups thousands with commas and uses the singular for one line.
    EXPECT_EQ(ChannelCsv::moreLeftOut(1'048'461), "... and 1,048,461 more lines left out");
    EXPECT_EQ(ChannelCsv::moreLeftOut(1), "... and 1 more line left out");
}

// Each case must fail with a non-empty error rather than yield an empty plan; a file with only the
// header also counts as no list.
TEST(ChannelCsv, BytesThatAreNoChannelListAreRefusedWithAReason) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\r\n\n"},
        {"binary", QByteArray("\x00\x01\x02Location,Frequency\n", 22)},
        {"not UTF-8", "Location,Frequency\n1,\xff\xfe\n"},
        {"header only", Header},
        {"another table", "a,b,c\n1,2,3\n"},
    };
    for (const auto& c : cases) {
        const ChannelCsv::ImportResult imported = ChannelCsv::read(c.bytes);
        EXPECT_FALSE(imported.ok) << c.what;
        EXPECT_FALSE(imported.error.isEmpty()) << c.what;
    }
}

} // namespace

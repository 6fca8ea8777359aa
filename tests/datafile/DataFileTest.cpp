#include "datafile/DataFile.h"
#include "codeplug/ChannelCells.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray defaultFile() {
    QByteArray expected = "KV-520 MEMORY CHANNEL\r\n\r\n\r\n"
                          "BAND 400-470MHz\r\n"
                          "Squelch 2 2\r\n"
                          "BatSave 1 On\r\n"
                          "TxT.O.T 3 3min\r\n"
                          "TONE 1 On\r\n"
                          "BAO 1 2\r\n"
                          "VOICE 1 English\r\n"
                          "\r\n\r\n";
    for (int row = 1; row <= 80; ++row)
        expected +=
            "CH" + QByteArray::number(row).rightJustified(2, '0') + " |  |  |  |  |  |  |  | \r\n";
    return expected;
}

DataFile::Contents defaultContents() {
    DataFile::Contents contents;
    contents.bandText = "400-470MHz";
    return contents;
}

DataFile::Contents sampleContents() {
    DataFile::Contents contents = defaultContents();
    contents.bandText = "136-174MHz";
    const QStringList row1 = {"146.52000", "67.0",    "146.52000", "D023I",
                              "Low",       "12.5KHz", "Scramble"};
    for (int c = 1; c <= 7; ++c)
        contents.channels.setTextMatrix(1, c, row1[c - 1]);
    contents.channels.setTextMatrix(80, ColRxFrequency, "435.00625");
    contents.channels.setTextMatrix(80, ColTxPower, "High");
    const int indexes[] = {9, 0, 7, 0, 3, 2};
    for (Feature f : AllFeatures)
        contents.features.setIndex(f, indexes[int(f)]);
    return contents;
}

void expectSameContents(const DataFile::Contents& a, const DataFile::Contents& b) {
    EXPECT_EQ(a.bandText, b.bandText);
    EXPECT_TRUE(a.features == b.features);
    for (int r = 1; r <= 80; ++r)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(a.channels.TextMatrix(r, c), b.channels.TextMatrix(r, c)) << r << "," << c;
}

TEST(DataFile, DefaultPlanIsWrittenByteForByte) {
    EXPECT_EQ(DataFile::compose(defaultContents()), defaultFile());
}

TEST(DataFile, UsedRowHasEightSeparators) {
    DataFile::Contents contents = defaultContents();
    const QStringList row = {"435.02500", "None", "435.02500", "None", "High", "25KHz", "Off"};
    for (int c = 1; c <= 7; ++c)
        contents.channels.setTextMatrix(1, c, row[c - 1]);
    EXPECT_TRUE(DataFile::compose(contents).contains(
        "\r\nCH01 | 435.02500 | None | 435.02500 | None | High | 25KHz | Off | \r\nCH02 | "));
}

TEST(DataFile, EveryCellOptionAndBandRoundTrips) {
    const DataFile::ReadResult read = DataFile::parse(DataFile::compose(sampleContents()));
    ASSERT_EQ(read.status, DataFile::ReadStatus::Ok);
    expectSameContents(read.contents, sampleContents());
}

TEST(DataFile, AcceptsLfLineEndsAndNoFinalLineBreak) {
    QByteArray lf = DataFile::compose(sampleContents());
    lf.replace("\r\n", "\n");
    lf.chop(1);
    const DataFile::ReadResult read = DataFile::parse(lf);
    ASSERT_EQ(read.status, DataFile::ReadStatus::Ok);
    expectSameContents(read.contents, sampleContents());
}

TEST(DataFile, RowCellsFollowTheSeparators) {
    QList<QByteArray> lines = DataFile::compose(sampleContents()).split('\n');
    lines[12] = "CH no separators at all\r";
    lines[13] = "CH02 | 146.52000 | None\r";
    lines[14] = "CH03 | a | b | c | d | e | f | g | trailing text\r";
    const DataFile::ReadResult read = DataFile::parse(lines.join('\n'));
    ASSERT_EQ(read.status, DataFile::ReadStatus::Ok);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(read.contents.channels.TextMatrix(1, c), "") << c;
    EXPECT_EQ(read.contents.channels.TextMatrix(2, 0), "02");
    EXPECT_EQ(read.contents.channels.TextMatrix(2, 1), "146.52000");
    EXPECT_EQ(read.contents.channels.TextMatrix(2, 2), "");
    EXPECT_EQ(read.contents.channels.TextMatrix(3, 7), "g");
}

TEST(DataFile, BandWithoutLimitsIsTakenAsWritten) {
    QList<QByteArray> lines = defaultFile().split('\n');
    lines[3] = "BAND\r";
    DataFile::ReadResult read = DataFile::parse(lines.join('\n'));
    ASSERT_EQ(read.status, DataFile::ReadStatus::Ok);
    EXPECT_EQ(read.contents.bandText, "");
    lines[3] = "BAND 1240-1300MHz\r";
    read = DataFile::parse(lines.join('\n'));
    EXPECT_EQ(read.contents.bandText, "1240-1300MHz");
}

// Replaces one line (counted from 1) of the default file.
QByteArray withLine(int number, const QByteArray& text) {
    QList<QByteArray> lines = defaultFile().split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

QByteArray firstLines(int count) {
    return defaultFile().split('\n').mid(0, count).join('\n') + '\n';
}

TEST(DataFile, DamagedFilesAreRefused) {
    const QByteArray full = defaultFile();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"header in other case", withLine(1, "kv-520 MEMORY CHANNEL")},
        {"header with trailing blank", withLine(1, "KV-520 MEMORY CHANNEL ")},
        {"cut after line 50", firstLines(50)},
        {"91 lines", firstLines(91)},
        {"squelch index not a digit", withLine(5, "Squelch x 2")},
        {"battery index out of range", withLine(6, "BatSave 2 On")},
        {"voice index out of range", withLine(10, "VOICE 3 Off")},
        {"tone line too short", withLine(8, "TONE")},
        {"time-out index minus", withLine(7, "TxT.O.T -1 x")},
        {"binary", QByteArray(3000, '\xff')},
        {"too large", defaultFile() + QByteArray(DataFile::MaxFileSize, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFile::parse(c.bytes).status, DataFile::ReadStatus::IncorrectType) << c.what;
}

TEST(DataFile, DamagedFixturesAreRefused) {
    int count = 0;
    QDirIterator it(QStringLiteral(DATAFILE_FIXTURES), {"damaged-*"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_EQ(DataFile::read(path).status, DataFile::ReadStatus::IncorrectType)
            << path.toStdString();
        ++count;
    }
    EXPECT_GT(count, 0) << "no fixtures found in " DATAFILE_FIXTURES;
}

TEST(DataFile, MissingFileIsNotFound) {
    QTemporaryDir dir;
    EXPECT_EQ(DataFile::read(dir.filePath("none.QL7")).status, DataFile::ReadStatus::NotFound);
    EXPECT_EQ(DataFile::read(dir.path()).status, DataFile::ReadStatus::IncorrectType);
}

TEST(DataFile, FailedWriteGivesAReasonAndLeavesNoFile) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("file/plan.QL7");
    EXPECT_FALSE(DataFile::write(path, defaultContents()).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"file"});
}

TEST(DataFile, ExtensionIsAddedOnlyWhenMissing) {
    EXPECT_EQ(DataFile::withExtension("/tmp/plan"), "/tmp/plan.QL7");
    EXPECT_EQ(DataFile::withExtension("/tmp/plan.QL7"), "/tmp/plan.QL7");
    EXPECT_EQ(DataFile::withExtension("/tmp/plan.ql7"), "/tmp/plan.ql7");
    EXPECT_EQ(DataFile::withExtension("/tmp/my.dir/plan"), "/tmp/my.dir/plan.QL7");
}

} // namespace

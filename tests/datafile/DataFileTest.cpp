/*
 * Checks the data-file layer on its own, with no window: compose turns Contents into bytes, parse
 * turns bytes back, and read and write add the file system around them. Round trips compare every
 * cell of rows 1 to 80, the band text and the feature settings, so a field that compose writes but
 * parse drops fails here. Each fixture file on disk is read once, and its name prefix sets the
 * status it must give.
 */
#include "datafile/DataFile.h"
#include "Fixtures.h"
#include "PlanText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray defaultFile() { return Fixtures::bytes(QStringLiteral("ok-default-plan.QL7")); }

// Contents as left by start-up, with the band set to 400-470MHz and every cell and feature left at
// its default; composing it must match the default fixture byte for byte.
DataFile::Contents defaultContents() {
    DataFile::Contents contents;
    contents.bandText = "400-470MHz";
    return contents;
}

// Fills all seven data columns of row 1, two columns of row 80 and every feature, so a round trip
// touches the first and last rows and each option; indexes[int(f)] needs each Feature value to be
// below six.
DataFile::Contents sampleContents() {
    DataFile::Contents contents = defaultContents();
    contents.bandText = "136-174MHz";
    const QStringList row1 = {"146.52000", "67.0",    "146.52000", "D023I",
                              "Low",       "12.5KHz", "Scramble"};
    for (int c = 1; c <= 7; ++c)
        setCellText(contents.channels, 1, c, row1[c - 1]);
    setCellText(contents.channels, 80, ColRxFrequency, "435.00625");
    setCellText(contents.channels, 80, ColTxPower, "High");
    const int indexes[] = {9, 0, 7, 0, 3, 2};
    for (Feature f : AllFeatures)
        contents.features.setIndex(f, indexes[int(f)]);
    return contents;
}

// ASSERT_EQ in this void helper stops only the helper at the first differing cell and reports its
// row and column, so one bad column does not print 640 failures.
void expectSameContents(const DataFile::Contents& a, const DataFile::Contents& b) {
    EXPECT_EQ(a.bandText, b.bandText);
    EXPECT_TRUE(a.features == b.features);
    for (int r = 1; r <= 80; ++r)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(cellText(a.channels, r, c), cellText(b.channels, r, c)) << r << "," << c;
}

TEST(DataFile, DefaultPlanIsWrittenByteForByte) {
    EXPECT_EQ(DataFile::compose(defaultContents()), defaultFile());
}

// Each used row is the number cell and seven values, each followed by " | ", so eight separators
// in all, and the line break comes straight after the last one.
TEST(DataFile, UsedRowHasEightSeparators) {
    DataFile::Contents contents = defaultContents();
    const QStringList row = {"435.02500", "None", "435.02500", "None", "High", "25KHz", "Off"};
    for (int c = 1; c <= 7; ++c)
        setCellText(contents.channels, 1, c, row[c - 1]);
    EXPECT_TRUE(DataFile::compose(contents).contains(
        "\r\nCH01 | 435.02500 | None | 435.02500 | None | High | 25KHz | Off | \r\nCH02 | "));
}

TEST(DataFile, EveryCellOptionAndBandRoundTrips) {
    DataFile::Contents read;
    ASSERT_TRUE(DataFile::parse(DataFile::compose(sampleContents()), &read));
    expectSameContents(read, sampleContents());
}

// Replacing CRLF with LF and chopping the last byte removes the final line break, so parse must
// take LF alone as a line end and accept a last line without one.
TEST(DataFile, AcceptsLfLineEndsAndNoFinalLineBreak) {
    QByteArray lf = DataFile::compose(sampleContents());
    lf.replace("\r\n", "\n");
    lf.chop(1);
    DataFile::Contents read;
    ASSERT_TRUE(DataFile::parse(lf, &read));
    expectSameContents(read, sampleContents());
}

// Indexes 12 to 14 are the rows of channels 1 to 3. A cell counts only when a separator follows
// it: row 1 has none and stays empty, "CH02 | 146.52000 | None" gives "02" and "146.52000" but
// drops the unterminated "None", and text after the eighth separator of row 3 is ignored.
TEST(DataFile, RowCellsFollowTheSeparators) {
    QList<QByteArray> lines = DataFile::compose(sampleContents()).split('\n');
    lines[12] = "CH no separators at all\r";
    lines[13] = "CH02 | 146.52000 | None\r";
    lines[14] = "CH03 | a | b | c | d | e | f | g | trailing text\r";
    DataFile::Contents read;
    ASSERT_TRUE(DataFile::parse(lines.join('\n'), &read));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cellText(read.channels, 1, c), "") << c;
    EXPECT_EQ(cellText(read.channels, 2, 0), "02");
    EXPECT_EQ(cellText(read.channels, 2, 1), "146.52000");
    EXPECT_EQ(cellText(read.channels, 2, 2), "");
    EXPECT_EQ(cellText(read.channels, 3, 7), "g");
}

// parse keeps whatever follows "BAND " without checking it against any band list: a bare BAND
// gives an empty text, and an unlisted band comes back unchanged.
TEST(DataFile, BandWithoutLimitsIsTakenAsWritten) {
    QList<QByteArray> lines = defaultFile().split('\n');
    lines[3] = "BAND\r";
    DataFile::Contents read;
    ASSERT_TRUE(DataFile::parse(lines.join('\n'), &read));
    EXPECT_EQ(read.bandText, "");
    lines[3] = "BAND 1240-1300MHz\r";
    ASSERT_TRUE(DataFile::parse(lines.join('\n'), &read));
    EXPECT_EQ(read.bandText, "1240-1300MHz");
}

class FixtureFile : public ::testing::TestWithParam<QString> {};

// read must return true exactly when the expected status is Ok and must set the status either way;
// it starts as Ok, so a failing read that leaves it untouched is caught.
TEST_P(FixtureFile, ReadsAsItsNameSays) {
    const QString name = GetParam();
    DataFile::Contents read;
    DataFile::ReadStatus status = DataFile::ReadStatus::Ok;
    EXPECT_EQ(DataFile::read(Fixtures::path(name), &read, nullptr, &status),
              Fixtures::expectedStatus(name) == DataFile::ReadStatus::Ok);
    EXPECT_EQ(status, Fixtures::expectedStatus(name));
}

// One test per fixture file found at run time, named by Fixtures::testName.
INSTANTIATE_TEST_SUITE_P(DataFile, FixtureFile, ::testing::ValuesIn(Fixtures::names()),
                         Fixtures::testName);

// Guards the parameterised suite: with an empty or wrong fixture folder it would create no tests
// and pass silently.
TEST(DataFile, FixturesOfBothKindsAreThere) {
    EXPECT_GE(Fixtures::names(QStringLiteral("damaged-*")).size(), 10u)
        << "fixtures missing in " DATAFILE_FIXTURES;
    EXPECT_GE(Fixtures::names(QStringLiteral("ok-*")).size(), 1u);
}

// The default file is valid and not empty, so adding MaxFileSize more bytes puts the input over
// the limit, and the refusal can only come from the size.
TEST(DataFile, FileOverTheSizeLimitIsRefused) {
    const QByteArray tooLarge = defaultFile() + QByteArray(DataFile::MaxFileSize, 'x');
    DataFile::Contents read;
    EXPECT_FALSE(DataFile::parse(tooLarge, &read));
}

// Both errors come from read itself: a missing path reports NotFound with the system's message,
// and a directory path reports IncorrectType with "not a regular file".
TEST(DataFile, MissingFileIsNotFound) {
    QTemporaryDir dir;
    DataFile::Contents read;
    QString error;
    DataFile::ReadStatus status = DataFile::ReadStatus::Ok;
    EXPECT_FALSE(DataFile::read(dir.filePath("none.QL7"), &read, &error, &status));
    EXPECT_EQ(status, DataFile::ReadStatus::NotFound);
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(DataFile::read(dir.path(), &read, &error, &status));
    EXPECT_EQ(status, DataFile::ReadStatus::IncorrectType);
    EXPECT_EQ(error, "not a regular file");
}

// A plain file named "file" takes the place of the folder, so creating file/plan.QL7 fails with
// ENOTDIR; the entry list proves no temporary file was left beside it.
TEST(DataFile, FailedWriteGivesAReasonAndLeavesNoFile) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("file/plan.QL7");
    QString error;
    EXPECT_FALSE(DataFile::write(path, defaultContents(), &error));
    EXPECT_EQ(error, "Not a directory");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"file"});
}

// The extension check ignores case, so a lowercase extension is kept as written, and a dot in a
// folder name does not count as an extension.
TEST(DataFile, ExtensionIsAddedOnlyWhenMissing) {
    EXPECT_EQ(DataFile::withExtension("/tmp/plan"), "/tmp/plan.QL7");
    EXPECT_EQ(DataFile::withExtension("/tmp/plan.QL7"), "/tmp/plan.QL7");
    EXPECT_EQ(DataFile::withExtension("/tmp/plan.ql7"), "/tmp/plan.ql7");
    EXPECT_EQ(DataFile::withExtension("/tmp/my.dir/plan"), "/tmp/my.dir/plan.QL7");
}

} // namespace

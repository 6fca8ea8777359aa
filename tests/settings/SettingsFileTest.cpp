/*
 * Checks the ordinary behaviour of SettingsFile's ReadIni and WriteIni against bytes put at the
 * path with TempSettings: empty reads, CRLF output and section order, case-insensitive names,
 * trimmed values, LF-only input, lines kept as they are, length limits, binary junk, oversized
 * files, failed writes and duplicated names. Each test compares either a read value or the file's
 * exact bytes after writing.
 */
#include "settings/SettingsFile.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsFile settings{temp.path()};
};

// A missing file, a missing section and a missing key all read as a null QString.
TEST_F(SettingsFileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(settings.ReadIni("Option", "COM"), QString());
    temp.write("[Option]\r\nCOM=2\r\n");
    EXPECT_EQ(settings.ReadIni("Other", "COM"), QString());
    EXPECT_EQ(settings.ReadIni("Option", "MODEL"), QString());
}

// Sections appear in the order they were first written; MODEL joins the existing [Option] after
// COM and before [0].
TEST_F(SettingsFileTest, FirstWriteCreatesSectionAndKeyWithCrLf) {
    ASSERT_TRUE(settings.WriteIni("Option", "COM", "1", nullptr));
    ASSERT_TRUE(settings.WriteIni("0", "listcount", "3", nullptr));
    ASSERT_TRUE(settings.WriteIni("Option", "MODEL", "0", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[Option]\r\nCOM=1\r\nMODEL=0\r\n[0]\r\nlistcount=3\r\n"));
}

// The header keeps its lowercase spelling, but the rewritten key line takes the spelling used by
// the write.
TEST_F(SettingsFileTest, NamesMatchWithoutRegardToCase) {
    temp.write("[option]\r\ncom=4\r\n");
    EXPECT_EQ(settings.ReadIni("Option", "COM"), "4");
    ASSERT_TRUE(settings.WriteIni("OPTION", "Com", "2", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[option]\r\nCom=2\r\n"));
}

// Blanks are stored but dropped on reading; around the key and the "=" a space or tab is ignored
// too, while the space inside "x y" stays.
TEST_F(SettingsFileTest, ValuesReadBackWithoutSurroundingBlanks) {
    ASSERT_TRUE(settings.WriteIni("Option", "SN", "  abc  ", nullptr));
    EXPECT_EQ(settings.ReadIni("Option", "SN"), "abc");
    temp.write("[Option]\n  SN =\t x y \n");
    EXPECT_EQ(settings.ReadIni("Option", "SN"), "x y");
}

TEST_F(SettingsFileTest, AcceptsLfOnlyAndMissingFinalLineBreak) {
    temp.write("[Option]\nCOM=3\n[0]\nlistlast=2");
    EXPECT_EQ(settings.ReadIni("Option", "COM"), "3");
    EXPECT_EQ(settings.ReadIni("0", "listlast"), "2");
}

// The comment, the junk line, the blank line and [Ports] stay byte for byte; "COM = 1" is
// rewritten as "COM=2", and MODEL goes after the section's last key line, before the blank line.
TEST_F(SettingsFileTest, KeepsLinesItDoesNotOwn) {
    temp.write("; written by hand\r\n[Option]\r\nCOM = 1\r\nextra=\xff\xfe junk\r\n\r\n"
               "[Ports]\r\nCOM1=/dev/ttyS0\r\n");
    ASSERT_TRUE(settings.WriteIni("Option", "COM", "2", nullptr));
    ASSERT_TRUE(settings.WriteIni("Option", "MODEL", "0", nullptr));
    EXPECT_EQ(temp.bytes(),
              QByteArray("; written by hand\r\n[Option]\r\nCOM=2\r\nextra=\xff\xfe junk"
                         "\r\nMODEL=0\r\n\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\n"));
}

// A 300-character value is written as its first 128 characters and read back as 127.
TEST_F(SettingsFileTest, ReadIsCutAt127AndWriteAt128Characters) {
    const QString longValue(300, QLatin1Char('a'));
    ASSERT_TRUE(settings.WriteIni("Option", "SN", longValue, nullptr));
    EXPECT_TRUE(temp.bytes().contains("SN=" + QByteArray(128, 'a') + "\r\n"));
    EXPECT_EQ(settings.ReadIni("Option", "SN"), QString(127, QLatin1Char('a')));
}

// Since 37 is odd, i*37 mod 256 takes every byte value over each 256 steps; such junk reads as
// nothing, and a write still produces a key that reads back.
TEST_F(SettingsFileTest, BinaryJunkNeitherCrashesNorBlocksAWrite) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37) & 0xff));
    temp.write(junk);
    EXPECT_EQ(settings.ReadIni("Option", "COM"), QString());
    ASSERT_TRUE(settings.WriteIni("Option", "COM", "1", nullptr));
    EXPECT_EQ(settings.ReadIni("Option", "COM"), "1");
}

// The file is over 5 MiB: the read still finds COM, but the write is refused and the file is left
// exactly as it was.
TEST_F(SettingsFileTest, OversizedFileIsReadButNeverCutByAWrite) {
    const QByteArray huge = "[Option]\r\nCOM=2\r\n;" + QByteArray(5 * 1024 * 1024, 'x') + "\r\n";
    temp.write(huge);
    EXPECT_EQ(settings.ReadIni("Option", "COM"), "2");
    EXPECT_FALSE(settings.WriteIni("Option", "COM", "3", nullptr));
    EXPECT_EQ(temp.bytes(), huge);
}

TEST_F(SettingsFileTest, FailedWriteReportsFalseAndLeavesNoFile) {
    // A settings path inside a "folder" that is a plain file cannot be written, even by root.
    temp.write("not a folder");
    // The parent of this path is a regular file, so no file can be created beneath it.
    SettingsFile blocked(temp.path() + "/QELTA70.ini");
    EXPECT_FALSE(blocked.WriteIni("Option", "COM", "1", nullptr));
    // The blocking file must be unchanged after the failed write.
    EXPECT_EQ(temp.bytes(), QByteArray("not a folder"));
}

// Reads and writes find a key the same way: a key that is there twice is read and written at
// its first line, and the second line stays as it is.
TEST_F(SettingsFileTest, FirstKeyOfADuplicatedNameIsReadAndWritten) {
    temp.write("[Option]\r\nCOM=2\r\ncom=3\r\n[0]\r\nBAND0=a\r\n");
    EXPECT_EQ(settings.ReadIni("Option", "COM"), "2");
    ASSERT_TRUE(settings.WriteIni("Option", "COM", "4", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[Option]\r\nCOM=4\r\ncom=3\r\n[0]\r\nBAND0=a\r\n"));
    EXPECT_EQ(settings.ReadIni("Option", "COM"), "4");
}

// BAND1 is appended to the first [0]; the second [0] stays as it is.
TEST_F(SettingsFileTest, FirstSectionOfADuplicatedNameIsUsed) {
    temp.write("[0]\r\nBAND0=a\r\n[0]\r\nBAND0=b\r\n");
    EXPECT_EQ(settings.ReadIni("0", "BAND0"), "a");
    ASSERT_TRUE(settings.WriteIni("0", "BAND1", "c", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[0]\r\nBAND0=a\r\nBAND1=c\r\n[0]\r\nBAND0=b\r\n"));
}

} // namespace

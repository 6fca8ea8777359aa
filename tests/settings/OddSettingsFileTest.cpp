/*
 * Checks that SettingsFile copes with settings files unlike the ones it writes itself: a
 * byte-order mark, CR-only line ends, an unclosed header, bytes above 0x7F, line breaks inside
 * values, a link to a pipe or device, and a write that runs out of room. Each test puts raw bytes
 * at the path through TempSettings, calls ReadIni, WriteIni or READ_INIFILES on a SettingsFile
 * bound to that path, and then compares the file's bytes. The fixture declares temp before
 * settings because members are built in declaration order, so the path exists when settings is
 * constructed.
 */
#include "FileSizeLimit.h"
#include "TempSettings.h"
#include "settings/SettingsFile.h"
#include "settings/StartupSettings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Settings files as they turn up in the wild: written by other editors, linked away, cut off.
class OddSettingsFileTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsFile settings{temp.path()};
};

// Each case must still be found as the existing [Option] section, so a later write goes into that
// section instead of appending a second one.
TEST_F(OddSettingsFileTest, ForeignLineEndsAndHeadersStillFindTheirKeys) {
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF[Option]\r\nCOM=3\r\n"},
        {"CR-only lines", "[Option]\rCOM=3\r[0]\rlistlast=1\r"},
        {"header without ]", "[Option\r\nCOM=3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp.write(c.file);
        const StartupSettings loaded = READ_INIFILES(settings);
        EXPECT_EQ(loaded.port, 3); // the port was found, so no defaults were written
        ASSERT_TRUE(settings.WriteIni("Option", "MODEL", "0"));
        // Counting "[Option" matches both "[Option]" and the header without "]", so an appended
        // duplicate section would make this 2.
        EXPECT_EQ(temp.bytes().count("[Option"), 1);
        EXPECT_EQ(settings.ReadIni("Option", "COM"), "3");
        EXPECT_EQ(settings.ReadIni("Option", "MODEL"), "0");
    }
}

// Only the value line may change; the three leading bytes and the CRLF line ends are expected back
// exactly.
TEST_F(OddSettingsFileTest, AByteOrderMarkIsKept) {
    temp.write("\xEF\xBB\xBF[Option]\r\nCOM=3\r\n");
    ASSERT_TRUE(settings.WriteIni("Option", "COM", "2"));
    EXPECT_EQ(temp.bytes(), QByteArray("\xEF\xBB\xBF[Option]\r\nCOM=2\r\n"));
}

// A value with bytes above 0x7F reads as one character per byte, so toLatin1 gives the same bytes
// back, and writing that string under a new key stores those bytes unchanged.
TEST_F(OddSettingsFileTest, EveryByteOfAValueSurvives) {
    const QByteArray band = "\xb5\xe9-band \xff";
    temp.write("[0]\r\nBAND4=" + band + "\r\n");
    const QString read = settings.ReadIni("0", "BAND4");
    EXPECT_EQ(read.toLatin1(), band);
    ASSERT_TRUE(settings.WriteIni("0", "BAND5", read));
    EXPECT_EQ(temp.bytes(), "[0]\r\nBAND4=" + band + "\r\nBAND5=" + band + "\r\n");
}

TEST_F(OddSettingsFileTest, ALineBreakInAValueNeverBreaksTheFile) {
    // A band text from a data file may hold a lone CR.
    ASSERT_TRUE(settings.WriteIni("0", "BAND4", "350\r390MHz\n[Option]"));
    ASSERT_TRUE(settings.WriteIni("Option", "COM", "2"));
    // The CR and the LF each became a space, so the "[Option]" text stays inside the BAND4 line
    // and the second write adds a real section after [0].
    EXPECT_EQ(temp.bytes(), "[0]\r\nBAND4=350 390MHz [Option]\r\n[Option]\r\nCOM=2\r\n");
    // A read returns what the write stored, given by storedForm, not the text that was passed in.
    EXPECT_EQ(settings.ReadIni("0", "BAND4"), SettingsFile::storedForm("350\r390MHz\n[Option]"));
}

// For a FIFO and for /dev/null, each reached through a symlink at the settings path, a read gives
// an empty string, a write fails with "not a regular file", and the link still points at its
// target.
TEST_F(OddSettingsFileTest, APipeOrALinkToADeviceReadsEmptyAndIsNeverWritten) {
    const QString fifo = temp.dir() + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& target : {fifo, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        // QFile::link does not overwrite an existing entry, so the previous file or link is
        // removed first.
        QFile::remove(temp.path());
        ASSERT_TRUE(QFile::link(target, temp.path()));
        EXPECT_EQ(settings.ReadIni("Option", "COM"), QString());
        EXPECT_FALSE(settings.WriteIni("Option", "COM", "1"));
        EXPECT_EQ(settings.lastError(), "not a regular file");
        EXPECT_EQ(QFile::symLinkTarget(temp.path()), target);
    }
    // Confirms after both rounds that /dev/null is still a character device and was not replaced.
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// The file has 801 BAND lines and is over 8192 bytes, twice the 4096-byte limit, so rewriting it
// cannot fit; the write must fail with an error text and leave the old bytes.
TEST_F(OddSettingsFileTest, AWriteOnAFullDiskLeavesTheFileWhole) {
    QByteArray file = "[Option]\r\nCOM=2\r\n[0]\r\nlistcount=800\r\n";
    for (int i = 0; i <= 800; ++i)
        file += "BAND" + QByteArray::number(i) + "=400-470MHz\r\n";
    ASSERT_GT(file.size(), 8192);
    temp.write(file);
    // Starting at true means the check below passes only if WriteIni really returned false.
    bool written = true;
    {
        // The limit is held only inside this block, so the later byte comparison runs without it.
        const FileSizeLimit limit(4096);
        written = settings.WriteIni("Option", "COM", "3");
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(settings.lastError().isEmpty());
    EXPECT_EQ(temp.bytes(), file);
}

} // namespace

/*
 * Tests how the port and band are read at startup from a settings file. A first start writes the
 * defaults, a stored port or band index is taken, any number for the port keeps the file, and an
 * unreadable port rewrites the defaults but keeps other keys. Each case works on a fresh temporary
 * file through one SettingsFile, and load() expects the read to succeed.
 */
#include "base/StartupSettings.h"
#include "TempSettings.h"
#include "base/SettingsFile.h"

#include <gtest/gtest.h>

namespace {

// What a first start writes, with CRLF line ends: listlast=1 picks BAND1, so the band is
// 400-470MHz.
const QByteArray DefaultFile = "[Option]\r\nCOM=1\r\nMODEL=0\r\nSN=0\r\n"
                               "[0]\r\nlistcount=3\r\nlistlast=1\r\nBAND0=136-174MHz\r\n"
                               "BAND1=400-470MHz\r\nBAND2=400-430MHz\r\nBAND3=430-470MHz\r\n";

class StartupSettingsTest : public ::testing::Test {
protected:
    // readStartupSettings on the file, which must be readable and, when it writes, writable.
    StartupSettings load() {
        StartupSettings loaded;
        QString error;
        EXPECT_TRUE(readStartupSettings(settings, &loaded, &error)) << error.toStdString();
        return loaded;
    }

    TempSettings temp;
    SettingsFile settings{temp.path()};
};

TEST_F(StartupSettingsTest, FirstStartWritesExactlyTheNineDefaults) {
    const StartupSettings loaded = load();
    EXPECT_EQ(loaded.port, 1);
    EXPECT_EQ(loaded.bandText, "400-470MHz");
    EXPECT_EQ(temp.bytes(), DefaultFile);
}

TEST_F(StartupSettingsTest, StoredPortAndBandAreTaken) {
    temp.write(DefaultFile);
    ASSERT_TRUE(settings.setValue("Option", "COM", "3", nullptr));
    ASSERT_TRUE(settings.setValue("0", "listlast", "3", nullptr));
    const StartupSettings loaded = load();
    EXPECT_EQ(loaded.port, 3);
    // listlast=3 names BAND3 of the default file, which is 430-470MHz.
    EXPECT_EQ(loaded.bandText, "430-470MHz");
}

TEST_F(StartupSettingsTest, AnyNumberForThePortKeepsTheFileAndChecksOnlyAPort) {
    const struct {
        const char* com;
        int port;
    } cases[] = {{"5", 0}, {"1.5", 0}, {"0", 0}, {"3.0", 3}, {"1e0", 1}, {"-32768", 0}};
    for (const auto& c : cases) {
        const QByteArray file = QByteArray("[Option]\r\nCOM=") + c.com +
                                "\r\n[0]\r\nlistlast=0\r\nBAND0=136-174MHz\r\n";
        temp.write(file);
        const StartupSettings loaded = load();
        EXPECT_EQ(loaded.port, c.port) << c.com;
        EXPECT_EQ(loaded.bandText, "136-174MHz") << c.com;
        EXPECT_EQ(temp.bytes(), file) << c.com;
    }
}

TEST_F(StartupSettingsTest, UnreadablePortRewritesDefaultsAndKeepsOtherKeys) {
    temp.write("[Option]\r\nCOM=x\r\noption=2\r\n[0]\r\nlistcount=4\r\nlistlast=4\r\n"
               "BAND4=350-390MHz\r\n");
    // COM=x is no number, so the defaults are written over listcount 4 and listlast 4, giving 3
    // and 1, while BAND4 and the key option stay.
    const StartupSettings loaded = load();
    EXPECT_EQ(loaded.port, 1);
    EXPECT_EQ(loaded.bandText, "400-470MHz");
    EXPECT_EQ(settings.value("0", "listcount"), "3");
    EXPECT_EQ(settings.value("0", "listlast"), "1");
    EXPECT_EQ(settings.value("0", "BAND4"), "350-390MHz");
    EXPECT_EQ(settings.value("Option", "option"), "2");
    EXPECT_EQ(settings.value("Option", "COM"), "1");
}

TEST_F(StartupSettingsTest, BandIndexNamingNoEntryGivesAnEmptyBand) {
    temp.write("[Option]\r\nCOM=2\r\n[0]\r\nlistlast=9\r\nBAND0=136-174MHz\r\n");
    // listlast=9 names BAND9, which the file lacks: the band comes back empty instead of the
    // default.
    const StartupSettings loaded = load();
    EXPECT_EQ(loaded.port, 2);
    EXPECT_EQ(loaded.bandText, QString());
}

TEST_F(StartupSettingsTest, BinaryJunkFallsBackToDefaults) {
    // Ten bytes holding no COM key still end with the defaults written.
    temp.write(QByteArray("\x00\x01\xff[\x80=\n\n\x7f", 10));
    const StartupSettings loaded = load();
    EXPECT_EQ(loaded.port, 1);
    EXPECT_EQ(loaded.bandText, "400-470MHz");
    EXPECT_EQ(settings.value("Option", "COM"), "1");
}

TEST(ParseInt16, ReadsNumbersAsTheSettingsHoldThemAndKeepsOnlyWhole16BitOnes) {
    const struct {
        const char* text;
        std::optional<double> number;
        std::optional<int> whole;
    } cases[] = {
        {"0", 0, 0},
        {"3", 3, 3},
        {"-1", -1, -1},
        {"3.0", 3, 3},
        {"1e0", 1, 1},
        {"2.", 2, 2},
        {"1.5", 1.5, {}},
        {"32767", 32767, 32767},
        {"-32768", -32768, -32768},
        {"32768", {}, {}},
        {"32767.5", {}, {}},
        {"1e9", {}, {}},
        {"", {}, {}},
        {"x", {}, {}},
        {"0x10", {}, {}},
        {"3,0", {}, {}},
        {"inf", {}, {}},
        {"nan", {}, {}},
    };
    // parseNumber already refuses values outside -32768..32767, such as 32768, 32767.5 or 1e9;
    // parseInt16 also drops fractions, so "1.5" reads as a number but not as a whole one.
    for (const auto& c : cases) {
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(parseInt16(QString::fromLatin1(c.text)), c.whole) << c.text;
    }
}

// Port 2 takes its path from the Ports section; a port without an entry maps to /dev/ttyUSB with
// its number less one, so port 4 gives ttyUSB3.
TEST_F(StartupSettingsTest, PortDevicePathComesFromPortsSectionOrTtyUsb) {
    temp.write("[Ports]\r\ncom2=/tmp/radio\r\n");
    EXPECT_EQ(portDevicePath(settings, 1), "/dev/ttyUSB0");
    EXPECT_EQ(portDevicePath(settings, 2), "/tmp/radio");
    EXPECT_EQ(portDevicePath(settings, 4), "/dev/ttyUSB3");
}

} // namespace

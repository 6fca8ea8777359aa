#include "AsUser.h"
#include "FileSizeLimit.h"
#include "TempSettings.h"
#include "base/SettingsFile.h"
#include "base/SettingsMessages.h"
#include "base/StartupSettings.h"

#include <QDir>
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
        StartupSettings loaded;
        ASSERT_TRUE(readStartupSettings(settings, &loaded, nullptr));
        EXPECT_EQ(loaded.port, 3); // the port was found, so no defaults were written
        ASSERT_TRUE(settings.setValue("Option", "MODEL", "0", nullptr));
        EXPECT_EQ(temp.bytes().count("[Option"), 1);
        EXPECT_EQ(settings.value("Option", "COM"), "3");
        EXPECT_EQ(settings.value("Option", "MODEL"), "0");
    }
}

TEST_F(OddSettingsFileTest, AByteOrderMarkIsKept) {
    temp.write("\xEF\xBB\xBF[Option]\r\nCOM=3\r\n");
    ASSERT_TRUE(settings.setValue("Option", "COM", "2", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("\xEF\xBB\xBF[Option]\r\nCOM=2\r\n"));
}

TEST_F(OddSettingsFileTest, EveryByteOfAValueSurvives) {
    const QByteArray band = "\xb5\xe9-band \xff";
    temp.write("[0]\r\nBAND4=" + band + "\r\n");
    const QString read = settings.value("0", "BAND4");
    EXPECT_EQ(read.toLatin1(), band);
    ASSERT_TRUE(settings.setValue("0", "BAND5", read, nullptr));
    EXPECT_EQ(temp.bytes(), "[0]\r\nBAND4=" + band + "\r\nBAND5=" + band + "\r\n");
}

TEST_F(OddSettingsFileTest, ALineBreakInAValueNeverBreaksTheFile) {
    // A band text from a data file may hold a lone CR.
    ASSERT_TRUE(settings.setValue("0", "BAND4", "350\r390MHz\n[Option]", nullptr));
    ASSERT_TRUE(settings.setValue("Option", "COM", "2", nullptr));
    EXPECT_EQ(temp.bytes(), "[0]\r\nBAND4=350 390MHz [Option]\r\n[Option]\r\nCOM=2\r\n");
    EXPECT_EQ(settings.value("0", "BAND4"), SettingsFile::storedForm("350\r390MHz\n[Option]"));
}

TEST_F(OddSettingsFileTest, APipeOrALinkToADeviceCannotBeReadAndIsNeverWritten) {
    const QString fifo = temp.dir() + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& target : {fifo, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(temp.path());
        ASSERT_TRUE(QFile::link(target, temp.path()));
        SettingsFile fresh(temp.path());
        EXPECT_EQ(fresh.value("Option", "COM"), QString());
        QString error;
        EXPECT_FALSE(fresh.setValue("Option", "COM", "1", &error));
        EXPECT_EQ(error, SettingsMessages::cannotRead(temp.path(), "not a regular file"));
        EXPECT_EQ(QFile::symLinkTarget(temp.path()), target);
    }
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(OddSettingsFileTest, AWriteOnAFullDiskLeavesTheFileWhole) {
    QByteArray file = "[Option]\r\nCOM=2\r\n[0]\r\nlistcount=800\r\n";
    for (int i = 0; i <= 800; ++i)
        file += "BAND" + QByteArray::number(i) + "=400-470MHz\r\n";
    ASSERT_GT(file.size(), 8192);
    temp.write(file);
    bool written = true;
    QString error;
    {
        const FileSizeLimit limit(4096);
        written = settings.setValue("Option", "COM", "3", &error);
    }
    EXPECT_FALSE(written);
    // The system's reason, as the failing write gave it.
    EXPECT_EQ(error, SettingsMessages::notSaved(temp.path(), "File too large"));
    EXPECT_EQ(temp.bytes(), file);
}

// The program's folder belongs to the user, the settings file to root. The user's copy of the
// program must keep its hands off that file: a file it cannot read is not an empty one, and a
// file it may not write (or that is not the user's) is never replaced.
class OtherUsersSettingsTest : public OddSettingsFileTest {
protected:
    void SetUp() override {
        if (!AsUser::canSwitch())
            GTEST_SKIP() << "needs root to act as another user";
        ASSERT_EQ(::chmod(QFile::encodeName(temp.dir()).constData(), 0755), 0);
        ASSERT_TRUE(AsUser::give(temp.dir()));
    }

    // The root-owned settings file, with this mode.
    void putRootsFile(mode_t mode) {
        temp.write(RootsFile);
        ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), mode), 0);
    }

    // The file and its folder are as root left them.
    void expectUntouched() {
        EXPECT_EQ(temp.bytes(), RootsFile);
        EXPECT_EQ(AsUser::ownerOf(temp.path()), 0u);
        EXPECT_EQ(
            QDir(temp.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{SettingsFileName});
    }

    const QByteArray RootsFile = "[Ports]\r\nCOM1=/dev/ttyS4\r\n[Option]\r\nCOM=2\r\nMODEL=7\r\n"
                                 "SN=1234\r\noption=1\r\n[0]\r\nlistcount=4\r\nlistlast=4\r\n"
                                 "BAND4=350-390MHz\r\n; kept by hand\r\n";
};

TEST_F(OtherUsersSettingsTest, AFileTheUserCannotReadGivesDefaultsAndIsNeverWritten) {
    putRootsFile(0600);
    const QString note =
        SettingsMessages::cannotRead(temp.path(), QStringLiteral("Permission denied"));
    {
        const AsUser nobody;
        ASSERT_TRUE(nobody.switched());
        StartupSettings loaded;
        QString error;
        EXPECT_FALSE(readStartupSettings(settings, &loaded, &error));
        EXPECT_EQ(error, note);
        EXPECT_EQ(loaded.port, 1);
        EXPECT_EQ(loaded.bandText, "400-470MHz");
        error.clear();
        EXPECT_FALSE(settings.setValue("Option", "COM", "3", &error));
        EXPECT_EQ(error, note);
    }
    // Even once it could be read, this run leaves it alone.
    QString error;
    EXPECT_FALSE(settings.setValue("Option", "COM", "3", &error));
    EXPECT_EQ(error, note);
    expectUntouched();
}

TEST_F(OtherUsersSettingsTest, AFileTheUserMayNotWriteIsNeverReplaced) {
    const struct {
        mode_t mode;
        const char* reason;
    } cases[] = {
        {0644, "Permission denied"},
        {0666, "the file belongs to another user; replacing it would make it yours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        putRootsFile(c.mode);
        SettingsFile fresh(temp.path());
        const AsUser nobody;
        ASSERT_TRUE(nobody.switched());
        StartupSettings loaded;
        ASSERT_TRUE(readStartupSettings(fresh, &loaded, nullptr));
        EXPECT_EQ(loaded.port, 2);
        EXPECT_EQ(loaded.bandText, "350-390MHz");
        QString error;
        EXPECT_FALSE(fresh.setValue("Option", "COM", "3", &error));
        EXPECT_EQ(error, SettingsMessages::notSaved(temp.path(), c.reason));
    }
    expectUntouched();
}

} // namespace

#include "base/SettingsLocation.h"
#include "base/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// A program folder laid out as a case needs it, inside a temporary folder that also holds the
// user's configuration folder (not yet created).
class SettingsLocationTest : public ::testing::Test {
protected:
    QTemporaryDir temp;

    QString path(const QString& relative) const { return temp.filePath(relative); }

    void touch(const QString& relative) const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    }

    QString configDir() const { return path(QStringLiteral("home/.config/QELTA70")); }
};

TEST_F(SettingsLocationTest, BesideTheProgramOnlyInABuildFolderOrAPortableCopy) {
    enum Place { Beside, UserConfig };
    const struct {
        const char* name;
        const char* programDir; // relative to the temporary folder
        QStringList files;      // made before the lookup
        Place place;
    } cases[] = {
        {"build folder's bin folder", "build/bin", {"build/CMakeCache.txt"}, Beside},
        {"build folder itself", "build", {"build/CMakeCache.txt"}, Beside},
        {"build folder with settings",
         "build/bin",
         {"build/CMakeCache.txt", "build/bin/QELTA70.ini"},
         Beside},
        {"portable copy", "stick/qelta70", {"stick/qelta70/QELTA70.ini"}, Beside},
        {"settings name in other letter case",
         "stick/qelta70",
         {"stick/qelta70/qelta70.ini"},
         UserConfig},
        {"copy without settings", "opt/qelta70/bin", {}, UserConfig},
        {"build folder two levels up", "build/bin/sub", {"build/CMakeCache.txt"}, UserConfig},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(path(c.programDir)));
        for (const QString& file : c.files)
            touch(file);

        const QString found = settingsPathFor(path(c.programDir), configDir());
        const QString beside = QDir(path(c.programDir)).filePath(SettingsFileName);
        const QString inConfig = QDir(configDir()).filePath(SettingsFileName);
        EXPECT_EQ(found, c.place == Beside ? beside : inConfig);
        // The user's folder is made only when the file goes there.
        EXPECT_EQ(QFileInfo(configDir()).isDir(), c.place == UserConfig);

        QDir(path(QStringLiteral("home"))).removeRecursively();
        QDir(path(QString::fromLatin1(c.programDir).section(QLatin1Char('/'), 0, 0)))
            .removeRecursively();
    }
}

TEST_F(SettingsLocationTest, SystemProgramFolderNeverHoldsTheSettingsEvenWhenWritable) {
    // Root may write into /usr/bin; the settings of a program installed there go to the user's
    // folder all the same.
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        SCOPED_TRACE(system);
        if (!QFileInfo(QString::fromLatin1(system)).isDir())
            continue;
        EXPECT_EQ(settingsPathFor(QString::fromLatin1(system), configDir()),
                  QDir(configDir()).filePath(SettingsFileName));
        EXPECT_TRUE(QFileInfo(configDir()).isDir());
    }
}

// When even the user's folder cannot be made, the lookup still names the file there, and the
// first write to it fails with a reason for the user.
TEST_F(SettingsLocationTest, UserFolderThatCannotBeMadeGivesAFailingWrite) {
    touch(QStringLiteral("home/.config")); // a file where the folder would be
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("opt/bin"))));
    const QString found = settingsPathFor(path(QStringLiteral("opt/bin")), configDir());
    EXPECT_EQ(found, QDir(configDir()).filePath(SettingsFileName));
    SettingsFile settings(found);
    QString error;
    EXPECT_FALSE(settings.setValue(QStringLiteral("Option"), QStringLiteral("COM"),
                                   QStringLiteral("1"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A folder the user cannot write sends the settings to the user's folder, even when it is a
// build folder holding a settings file. Root may write anywhere, so there the lookup runs in a
// child process as the user "nobody".
TEST_F(SettingsLocationTest, UnwritableFolderSendsTheSettingsToTheUserFolder) {
    touch(QStringLiteral("build/CMakeCache.txt"));
    touch(QStringLiteral("build/bin/QELTA70.ini"));
    const QString programDir = path(QStringLiteral("build/bin"));
    const QString config = configDir();
    // Everyone may look into the folders, the program's is read-only, and anyone may make the
    // user's configuration folder.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("home"))));
    for (const QString& dir : {temp.path(), path(QStringLiteral("build")), programDir})
        ASSERT_EQ(chmod(QFile::encodeName(dir).constData(), 0555), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("home"))).constData(), 0777), 0);

    EXPECT_EXIT(
        {
            if (geteuid() == 0) {
                const passwd* nobody = getpwnam("nobody");
                if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                    setuid(nobody->pw_uid) != 0) {
                    std::fputs("cannot become nobody\n", stderr);
                    _exit(2);
                }
            }
            const QString found = settingsPathFor(programDir, config);
            const bool ok =
                found == QDir(config).filePath(SettingsFileName) && QFileInfo(config).isDir();
            std::fprintf(stderr, "found %s\n", qPrintable(found));
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "found");

    for (const QString& dir : {temp.path(), path(QStringLiteral("build")), programDir})
        chmod(QFile::encodeName(dir).constData(), 0755);
}

} // namespace

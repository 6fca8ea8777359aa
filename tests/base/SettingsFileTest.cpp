#include "base/SettingsFile.h"
#include "TempSettings.h"

#include "base/SettingsLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsFile settings{temp.path()};
};

TEST_F(SettingsFileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(settings.value("Option", "COM"), QString());
    temp.write("[Option]\r\nCOM=2\r\n");
    EXPECT_EQ(settings.value("Other", "COM"), QString());
    EXPECT_EQ(settings.value("Option", "MODEL"), QString());
}

TEST_F(SettingsFileTest, FirstWriteCreatesSectionAndKeyWithCrLf) {
    ASSERT_TRUE(settings.setValue("Option", "COM", "1", nullptr));
    ASSERT_TRUE(settings.setValue("0", "listcount", "3", nullptr));
    ASSERT_TRUE(settings.setValue("Option", "MODEL", "0", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[Option]\r\nCOM=1\r\nMODEL=0\r\n[0]\r\nlistcount=3\r\n"));
}

TEST_F(SettingsFileTest, NamesMatchWithoutRegardToCase) {
    temp.write("[option]\r\ncom=4\r\n");
    EXPECT_EQ(settings.value("Option", "COM"), "4");
    ASSERT_TRUE(settings.setValue("OPTION", "Com", "2", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[option]\r\nCom=2\r\n"));
}

TEST_F(SettingsFileTest, ValuesReadBackWithoutSurroundingBlanks) {
    ASSERT_TRUE(settings.setValue("Option", "SN", "  abc  ", nullptr));
    EXPECT_EQ(settings.value("Option", "SN"), "abc");
    temp.write("[Option]\n  SN =\t x y \n");
    EXPECT_EQ(settings.value("Option", "SN"), "x y");
}

TEST_F(SettingsFileTest, AcceptsLfOnlyAndMissingFinalLineBreak) {
    temp.write("[Option]\nCOM=3\n[0]\nlistlast=2");
    EXPECT_EQ(settings.value("Option", "COM"), "3");
    EXPECT_EQ(settings.value("0", "listlast"), "2");
}

TEST_F(SettingsFileTest, KeepsLinesItDoesNotOwn) {
    temp.write("; written by hand\r\n[Option]\r\nCOM = 1\r\nextra=\xff\xfe junk\r\n\r\n"
               "[Ports]\r\nCOM1=/dev/ttyS0\r\n");
    ASSERT_TRUE(settings.setValue("Option", "COM", "2", nullptr));
    ASSERT_TRUE(settings.setValue("Option", "MODEL", "0", nullptr));
    EXPECT_EQ(temp.bytes(),
              QByteArray("; written by hand\r\n[Option]\r\nCOM=2\r\nextra=\xff\xfe junk"
                         "\r\nMODEL=0\r\n\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\n"));
}

TEST_F(SettingsFileTest, ReadIsCutAt127AndWriteAt128Characters) {
    const QString longValue(300, QLatin1Char('a'));
    ASSERT_TRUE(settings.setValue("Option", "SN", longValue, nullptr));
    EXPECT_TRUE(temp.bytes().contains("SN=" + QByteArray(128, 'a') + "\r\n"));
    EXPECT_EQ(settings.value("Option", "SN"), QString(127, QLatin1Char('a')));
}

TEST_F(SettingsFileTest, BinaryJunkNeitherCrashesNorBlocksAWrite) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37) & 0xff));
    temp.write(junk);
    EXPECT_EQ(settings.value("Option", "COM"), QString());
    ASSERT_TRUE(settings.setValue("Option", "COM", "1", nullptr));
    EXPECT_EQ(settings.value("Option", "COM"), "1");
}

TEST_F(SettingsFileTest, OversizedFileIsReadButNeverCutByAWrite) {
    const QByteArray huge = "[Option]\r\nCOM=2\r\n;" + QByteArray(5 * 1024 * 1024, 'x') + "\r\n";
    temp.write(huge);
    EXPECT_EQ(settings.value("Option", "COM"), "2");
    EXPECT_FALSE(settings.setValue("Option", "COM", "3", nullptr));
    EXPECT_EQ(temp.bytes(), huge);
}

TEST_F(SettingsFileTest, FailedWriteReportsFalseAndLeavesNoFile) {
    // A settings path inside a "folder" that is a plain file cannot be written, even by root.
    temp.write("not a folder");
    SettingsFile blocked(temp.path() + "/QELTA70.ini");
    EXPECT_FALSE(blocked.setValue("Option", "COM", "1", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("not a folder"));
}

// Reads and writes find a key the same way: a key that is there twice is read and written at
// its first line, and the second line stays as it is.
TEST_F(SettingsFileTest, FirstKeyOfADuplicatedNameIsReadAndWritten) {
    temp.write("[Option]\r\nCOM=2\r\ncom=3\r\n[0]\r\nBAND0=a\r\n");
    EXPECT_EQ(settings.value("Option", "COM"), "2");
    ASSERT_TRUE(settings.setValue("Option", "COM", "4", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[Option]\r\nCOM=4\r\ncom=3\r\n[0]\r\nBAND0=a\r\n"));
    EXPECT_EQ(settings.value("Option", "COM"), "4");
}

TEST_F(SettingsFileTest, FirstSectionOfADuplicatedNameIsUsed) {
    temp.write("[0]\r\nBAND0=a\r\n[0]\r\nBAND0=b\r\n");
    EXPECT_EQ(settings.value("0", "BAND0"), "a");
    ASSERT_TRUE(settings.setValue("0", "BAND1", "c", nullptr));
    EXPECT_EQ(temp.bytes(), QByteArray("[0]\r\nBAND0=a\r\nBAND1=c\r\n[0]\r\nBAND0=b\r\n"));
}

// A child process that takes the settings lock, as another copy of the program changing the
// file, and either dies holding it or holds it until it is let go.
class LockHolder {
public:
    enum Ending { DiesHoldingIt, HoldsItUntilLetGo };

    LockHolder(const QString& lockPath, Ending ending) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]); // so that the parent's letting go ends the wait below
            SettingsLock lock;
            const char taken = lock.take(lockPath, std::chrono::milliseconds(0), nullptr) ==
                                       SettingsLock::Outcome::Taken
                                   ? 'y'
                                   : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &taken, 1);
            char ignored = 0;
            if (ending == HoldsItUntilLetGo) [[maybe_unused]]
                const ssize_t waited = ::read(release[0], &ignored, 1);
            ::_exit(0); // without letting go: a copy that dies leaves its lock file behind
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char taken = 'n';
        m_taken = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
        if (ending == DiesHoldingIt)
            letGo();
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool taken() const { return m_taken; }

    void letGo() {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_taken = false;
};

TEST_F(SettingsFileTest, AChangeWaitsForAnotherCopysLockAndTakesItOnceThatCopyIsGone) {
    temp.write("[Option]\r\nCOM=1\r\n");
    const QString lockPath = temp.path() + ".lock";
    {
        LockHolder other(lockPath, LockHolder::HoldsItUntilLetGo);
        ASSERT_TRUE(other.taken());
        QString error;
        EXPECT_FALSE(settings.setValue("Option", "COM", "2", &error));
        EXPECT_EQ(error, "Settings are not being saved: " + temp.path() +
                             ": another copy of the program keeps the file locked");
        EXPECT_EQ(temp.bytes(), QByteArray("[Option]\r\nCOM=1\r\n"));
    }
    LockHolder dead(lockPath, LockHolder::DiesHoldingIt);
    ASSERT_TRUE(dead.taken());
    ASSERT_TRUE(QFile::exists(lockPath));
    QString error;
    EXPECT_TRUE(settings.setValue("Option", "COM", "3", &error)) << error.toStdString();
    EXPECT_EQ(settings.value("Option", "COM"), "3");
    EXPECT_FALSE(QFile::exists(lockPath)); // removed by the copy that held it last
}

// Another user may plant anything at the lock file's name in a shared folder: a pipe, or a
// link to a device that never ends or never answers. The change gives up at once with the
// reason, never hangs or spins, and the settings stay as they were.
TEST_F(SettingsFileTest, APlantedLockFileIsRefusedWithoutBlocking) {
    temp.write("[Option]\r\nCOM=1\r\n");
    const QString lockPath = temp.path() + ".lock";
    const struct {
        const char* what;
        QString target; // empty: a pipe
        const char* why;
    } cases[] = {
        {"a pipe", {}, "not a regular file"},
        {"a link to /dev/zero", "/dev/zero", "it is a link"},
        {"a link to /dev/ptmx", "/dev/ptmx", "it is a link"},
        {"a folder", "folder", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockPath);
        QDir().rmdir(lockPath);
        if (c.target.isEmpty())
            ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0666), 0);
        else if (c.target == "folder")
            ASSERT_TRUE(QDir().mkdir(lockPath));
        else
            ASSERT_TRUE(QFile::link(c.target, lockPath));
        QString error;
        EXPECT_FALSE(settings.setValue("Option", "COM", "2", &error));
        EXPECT_EQ(error, "Settings are not being saved: " + temp.path() +
                             ": cannot use the lock file " + lockPath + ": " + c.why);
        EXPECT_EQ(temp.bytes(), QByteArray("[Option]\r\nCOM=1\r\n"));
    }
    QDir().rmdir(lockPath);
    QFile::remove(lockPath);
}

// Copies that change the file again and again take turns: none is kept out until its wait
// runs out, as a copy retaking the lock at once would keep the others out.
TEST_F(SettingsFileTest, CopiesChangingTheFileAtOnceAllGetTheirTurn) {
    constexpr int Copies = 8;
    constexpr int Changes = 100;
    std::vector<pid_t> children;
    for (int copy = 0; copy < Copies; ++copy) {
        const pid_t child = ::fork();
        if (child == 0) {
            SettingsFile own(temp.path());
            int refused = 0;
            for (int change = 0; change < Changes; ++change) {
                if (!own.setValue(QStringLiteral("Copy%1").arg(copy),
                                  QStringLiteral("K%1").arg(change), "x", nullptr))
                    ++refused;
            }
            ::_exit(refused > 255 ? 255 : refused);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "changes refused by one copy";
    }
    const SettingsFile::Snapshot file = settings.snapshot();
    for (int copy = 0; copy < Copies; ++copy)
        for (int change = 0; change < Changes; ++change)
            EXPECT_EQ(
                file.value(QStringLiteral("Copy%1").arg(copy), QStringLiteral("K%1").arg(change)),
                "x");
}

} // namespace

// Where a write lands: every file the program and the tool create, replace or append to goes
// through one rule, so that another user of the machine cannot choose where it goes.
#include "base/WriteTarget.h"
#include "AsUser.h"
#include "base/OwnFolders.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                     : mode_t(-1);
}

// Appends a line as the production line's log does.
bool append(const QString& path, const QByteArray& line, QString* error) {
    const int fd = WriteTarget::open(path, O_WRONLY | O_APPEND | O_CREAT, 0666, error);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    return written;
}

// Both ways of writing a file, replacing it whole and appending to it, under the same rule.
enum class Way { Save, Append };

bool write(Way way, const QString& path, QString* error) {
    return way == Way::Save ? SafeFile::save(path, "written", error)
                            : append(path, "written", error);
}

class WriteTargetTest : public ::testing::TestWithParam<Way> {
protected:
    // A folder of its own mode and owner, for one case.
    QString folder(mode_t mode, uid_t owner) {
        const QString made = dir.filePath(QString::number(++m_folders));
        EXPECT_TRUE(QDir().mkdir(made));
        EXPECT_EQ(::chmod(QFile::encodeName(made).constData(), mode), 0);
        EXPECT_TRUE(AsUser::give(made, owner));
        return made;
    }

    QTemporaryDir dir;

private:
    int m_folders = 0;
};

// Run as root, as an administrator would run the tool, in folders another user may write:
// another user's file or link there is theirs to choose, so it is never written through.
TEST_P(WriteTargetTest, AnotherUsersFileOrLinkInAFolderTheyMayWriteIsRefused) {
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to give files to another user";
    const uid_t me = ::geteuid();
    enum What { File, Link, DanglingLink };
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        What what_;
        uid_t owner;
        bool written;
    } cases[] = {
        {"another user's file, sticky shared folder", 01777, 0, File, AsUser::Nobody, false},
        {"another user's file, folder made under umask 000", 0777, me, File, AsUser::Nobody, false},
        {"another user's link, sticky shared folder", 01777, 0, Link, AsUser::Nobody, false},
        {"another user's dangling link, sticky shared folder", 01777, 0, DanglingLink,
         AsUser::Nobody, false},
        {"another user's link, folder made under umask 000", 0777, me, Link, AsUser::Nobody, false},
        {"another user's link in a folder only the user writes", 0755, me, Link, AsUser::Nobody,
         false},
        {"the folder owner's file", 01777, AsUser::Nobody, File, AsUser::Nobody, true},
        {"the folder owner's link", 0755, AsUser::Nobody, Link, AsUser::Nobody, true},
        {"the user's own file, sticky shared folder", 01777, 0, File, me, true},
        {"the user's own link, sticky shared folder", 01777, 0, Link, me, true},
        {"another user's file in a folder only the user writes", 0755, me, File, AsUser::Nobody,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shared = folder(c.folderMode, c.folderOwner);
        const QString victim =
            dir.filePath(QStringLiteral("victim-%1").arg(shared.section('/', -1)));
        const QString path = shared + "/out.csv";
        if (c.what_ == File) {
            put(path, "theirs");
            ASSERT_TRUE(AsUser::give(path, c.owner));
        } else {
            if (c.what_ == Link)
                put(victim, "private");
            ASSERT_TRUE(QFile::link(victim, path));
            ASSERT_TRUE(AsUser::give(path, c.owner));
        }
        QString error;
        EXPECT_EQ(write(GetParam(), path, &error), c.written) << error.toStdString();
        const QString landed = c.what_ == File ? path : victim;
        if (c.written) {
            EXPECT_TRUE(bytesOf(landed).endsWith("written"));
        } else {
            EXPECT_EQ(bytesOf(landed), c.what_ == File   ? "theirs"
                                       : c.what_ == Link ? "private"
                                                         : "");
            EXPECT_EQ(QFileInfo::exists(victim), c.what_ == Link);
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            EXPECT_TRUE(error.contains("another user")) << error.toStdString();
            EXPECT_EQ(AsUser::ownerOf(path), c.owner); // never given away either
        }
    }
}

// Opening never blocks on a pipe or follows a link swapped in for the last part.
TEST_P(WriteTargetTest, APipeOrDeviceIsRefusedWithoutBlocking) {
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero")));
    for (const char* name : {"pipe", "zero"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(write(GetParam(), dir.filePath(name), &error));
        EXPECT_EQ(error, SafeFile::notRegularReason());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, WriteTargetTest, ::testing::Values(Way::Save, Way::Append),
                         [](const auto& param) {
                             return param.param == Way::Save ? "Save" : "Append";
                         });

// The program's own folders are the user's alone whatever the umask, and nothing is written
// into one that another user may write.
class OwnFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("share")));
        m_savedMask = ::umask(0);
    }
    void TearDown() override {
        ::umask(m_savedMask);
        qputenv("XDG_DATA_HOME", m_savedData);
    }

    QTemporaryDir home;

private:
    QByteArray m_savedData;
    mode_t m_savedMask = 022;
};

TEST_F(OwnFolderTest, FoldersAre0700AndFiles0600UnderAnyUmask) {
    const QString unsaved = OwnFolders::data() + "/unsaved";
    ASSERT_TRUE(OwnFolders::contains(unsaved));
    QString error;
    ASSERT_TRUE(OwnFolders::make(unsaved, &error)) << error.toStdString();
    for (const QString& made : {home.filePath("share"), OwnFolders::data(), unsaved})
        EXPECT_EQ(modeOf(made), 0700u) << made.toStdString();

    const QString plan = unsaved + "/kept.QL7";
    ASSERT_TRUE(SafeFile::save(plan, "plan", &error)) << error.toStdString();
    EXPECT_EQ(modeOf(plan), 0600u);
    // An older file of the program's, readable by all, becomes the user's alone.
    ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), 0644), 0);
    ASSERT_TRUE(SafeFile::save(plan, "plan again", &error)) << error.toStdString();
    EXPECT_EQ(modeOf(plan), 0600u);
    const QString note = OwnFolders::data() + "/note.txt";
    ASSERT_TRUE(append(note, "line\n", &error)) << error.toStdString();
    EXPECT_EQ(modeOf(note), 0600u);

    // A file the user names elsewhere keeps the umask's mode.
    const QString named = home.filePath("named.QL7");
    ASSERT_TRUE(SafeFile::save(named, "plan", &error)) << error.toStdString();
    EXPECT_EQ(modeOf(named), 0666u);
}

TEST_F(OwnFolderTest, NothingIsWrittenIntoAnOwnFolderOthersMayWrite) {
    QString error;
    ASSERT_TRUE(OwnFolders::make(OwnFolders::data(), &error)) << error.toStdString();
    // An existing folder keeps its mode: the user chose it, or another program made it so.
    ASSERT_EQ(::chmod(QFile::encodeName(OwnFolders::data()).constData(), 0777), 0);
    ASSERT_TRUE(OwnFolders::make(OwnFolders::data(), &error));
    EXPECT_EQ(modeOf(OwnFolders::data()), 0777u);
    const QString note = OwnFolders::data() + "/unsaved-note.txt";
    EXPECT_FALSE(SafeFile::save(note, "note", &error));
    EXPECT_EQ(error, WriteTarget::sharedOwnFolderRefusal(OwnFolders::data()));
    EXPECT_FALSE(append(note, "note", &error));
    EXPECT_EQ(error, WriteTarget::sharedOwnFolderRefusal(OwnFolders::data()));
    EXPECT_FALSE(QFileInfo::exists(note));
}

} // namespace

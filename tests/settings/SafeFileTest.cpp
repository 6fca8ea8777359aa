/*
 * Checks SafeFile::save and SafeFile::read in a fresh QTemporaryDir: a save that runs out of room,
 * pipes, folders and links to them or to a device, whole versus cut reads, links that are kept,
 * mode and owner kept, leftovers of interrupted saves, and the umask for new files. The fixture's
 * helpers write and read files directly with QFile and list every entry of the folder, so a test
 * can see whether a temporary was left behind. save returns an empty string on success and an
 * error text otherwise.
 */
#include "settings/SafeFile.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // An ASSERT in a helper returns only from the helper; the calling test goes on.
    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unreadable file yields an empty array, so a comparison fails instead of the
    // test stopping.
    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every name in the folder, hidden ones too.
    QStringList names() const {
        // Hidden is needed because the temporaries start with a dot; sorting by name fixes the
        // order the expected lists are written in.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    // EXPECT instead of ASSERT, because gtest's ASSERT can only be used in functions returning
    // void.
    QString makeFifo(const char* name) const {
        const QString fifo = path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        return fifo;
    }

    // Removed with all its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

// Old file 13458 bytes, replacement 8000, both above the 4096-byte limit, so writing the temporary
// fails; the old bytes must stay and names() must show only plan.QL7.
TEST_F(SafeFileTest, AFullDiskLeavesTheOldFileAndNoTemporary) {
    const QByteArray old(13458, 'o');
    put(path("plan.QL7"), old);
    const QByteArray replacement(8000, 'n');
    QString error;
    {
        const FileSizeLimit limit(4096);
        error = SafeFile::save(path("plan.QL7"), replacement);
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytesOf(path("plan.QL7")), old);
    EXPECT_EQ(names(), QStringList{"plan.QL7"});
    // With room again the same save works.
    EXPECT_EQ(SafeFile::save(path("plan.QL7"), replacement), QString());
    EXPECT_EQ(bytesOf(path("plan.QL7")), replacement);
}

// For each name, read with a 1024-byte cap reports Special with no bytes and save returns
// notRegularReason(); the stat checks afterwards show the FIFO, /dev/null and the link were all
// left as they were.
TEST_F(SafeFileTest, PipesDevicesAndFoldersAreNeverOpenedNorReplaced) {
    const QString fifo = makeFifo("pipe");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(fifo, path("link-to-pipe")));
    ASSERT_TRUE(QFile::link("/dev/null", path("link-to-null")));
    // A folder counts as Special just as a pipe or a link to a device does.
    for (const char* name : {"pipe", "folder", "link-to-pipe", "link-to-null"}) {
        SCOPED_TRACE(name);
        // A pipe with no writer would block an ordinary open forever.
        const SafeFile::ReadResult read = SafeFile::read(path(name), 1024);
        EXPECT_EQ(read.status, SafeFile::ReadStatus::Special);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_EQ(SafeFile::save(path(name), "x"), SafeFile::notRegularReason());
    }
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_TRUE(QFileInfo(path("link-to-null")).isSymLink());
}

// The second argument of read caps the bytes taken: at 10 a 10-byte file comes back whole, at 4
// only "0123" with whole false.
TEST_F(SafeFileTest, ReadTellsMissingFilesAndWholeOnesApart) {
    EXPECT_EQ(SafeFile::read(path("none"), 10).status, SafeFile::ReadStatus::Missing);
    put(path("ten"), "0123456789");
    const SafeFile::ReadResult whole = SafeFile::read(path("ten"), 10);
    EXPECT_EQ(whole.status, SafeFile::ReadStatus::Ok);
    EXPECT_EQ(whole.bytes, "0123456789");
    EXPECT_TRUE(whole.whole);
    const SafeFile::ReadResult part = SafeFile::read(path("ten"), 4);
    EXPECT_EQ(part.bytes, "0123");
    EXPECT_FALSE(part.whole);
}

// The relative target is resolved against the link's folder; save writes through to real.ini and
// the link stays a link.
TEST_F(SafeFileTest, ALinkIsFollowedAndKept) {
    put(path("real.ini"), "old");
    ASSERT_TRUE(QFile::link("real.ini", path("link.ini"))); // relative, as users make them
    EXPECT_EQ(SafeFile::save(path("link.ini"), "new"), QString());
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(bytesOf(path("real.ini")), "new");
}

// Mode is set to 0640 before the save and must still be 0640 afterwards; the owner is checked only
// as root, since only root can chown a file to another user.
TEST_F(SafeFileTest, AReplacedFileKeepsItsModeAndOwner) {
    put(path("plan.QL7"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("plan.QL7"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const bool root = ::geteuid() == 0;
    const uid_t otherUser = 65534; // "nobody"
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path("plan.QL7")).constData(), otherUser, otherUser),
                  0);
    }
    EXPECT_EQ(SafeFile::save(path("plan.QL7"), "new"), QString());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("plan.QL7")).constData(), &status), 0);
    // 07777 masks off the file-type bits, leaving the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, otherUser);
        EXPECT_EQ(status.st_gid, otherUser);
    }
}

// Only the leftover named after the file being saved goes; another file's leftover and the user's
// files with similar names stay.
TEST_F(SafeFileTest, LeftoversOfAnInterruptedSaveGoButTheUsersFilesStay) {
    put(path("plan.QL7"), "old");
    put(path(".plan.QL7.qelta70-save-Ab12Cd"), "leftover");
    put(path(".other.QL7.qelta70-save-Ab12Cd"), "another file's leftover");
    put(path("plan.QL7.backup"), "the user's own");
    put(path("plan.QL7.Ab12Cd"), "the user's own too");
    EXPECT_EQ(SafeFile::save(path("plan.QL7"), "new"), QString());
    EXPECT_EQ(names(), QStringList({".other.QL7.qelta70-save-Ab12Cd", "plan.QL7", "plan.QL7.Ab12Cd",
                                    "plan.QL7.backup"}));
}

// Under umask 027 a new file must be 0640, which is what 0666 leaves after clearing the 027 bits.
TEST_F(SafeFileTest, ANewFileFollowsTheUmask) {
    const mode_t saved = ::umask(027);
    EXPECT_EQ(SafeFile::save(path("new.QL7"), "x"), QString());
    ::umask(saved);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new.QL7")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

} // namespace

/*
 * Tests SafeFile's save and read against full disks, pipes, devices, folders, links, link loops,
 * other users' files and links, leftover temporaries and the order of syncs and renames. Each test
 * gets a fresh temporary folder with helpers that write, read and list it, while save and refusal
 * wrap SafeFile::save and expect it to succeed or fail. FileSizeLimit and a small tmpfs mount make
 * writes really fail. AsUser lets the test, when run as root, act as another user or give files
 * away, and tests that need it skip otherwise. The durability test swaps in recording calls and
 * puts the real ones back before any assertion can end it early.
 */
#include "base/SafeFile.h"
#include "AsUser.h"
#include "FileSizeLimit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // A failing ASSERT here returns only from this helper, not from the test that called it.
    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unopenable file reads as empty, so tests that must tell absent from empty also
    // check QFile::exists.
    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every name in the folder, hidden ones too.
    QStringList names() const {
        // Sorted by name so the result can be compared with a literal list; Hidden and System take
        // in dot-named temporaries, pipes and links.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    QString makeFifo(const char* name) const {
        const QString fifo = path(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        return fifo;
    }

    static bool save(const QString& file, const QByteArray& bytes) {
        QString error;
        const bool saved = SafeFile::save(file, bytes, &error);
        // On an unexpected failure the reason SafeFile gave is printed with it.
        EXPECT_TRUE(saved) << error.toStdString();
        return saved;
    }
    // The reason a save that must fail gives.
    static QString refusal(const QString& file, const QByteArray& bytes) {
        QString error;
        EXPECT_FALSE(SafeFile::save(file, bytes, &error));
        return error;
    }

    QTemporaryDir dir;
};

TEST_F(SafeFileTest, AFullDiskLeavesTheOldFileAndNoTemporaryAndSaysWhy) {
    // Both sizes exceed the 4096-byte limit, so the temporary copy cannot be written in full.
    const QByteArray old(13458, 'o');
    put(path("plan.QL7"), old);
    const QByteArray replacement(8000, 'n');
    QString error;
    {
        // The limit lasts only for this block, so the second save below runs without it.
        const FileSizeLimit limit(4096);
        error = refusal(path("plan.QL7"), replacement);
    }
    EXPECT_EQ(error, "File too large"); // the system's reason, never "Unknown error"
    EXPECT_EQ(bytesOf(path("plan.QL7")), old);
    // Only the original name is left, which shows the half-written temporary was removed.
    EXPECT_EQ(names(), QStringList{"plan.QL7"});
    // With room again the same save works.
    save(path("plan.QL7"), replacement);
    EXPECT_EQ(bytesOf(path("plan.QL7")), replacement);
}

// A small memory file system mounted for a test, where a disk can really fill up.
class SmallDisk {
public:
    explicit SmallDisk(const QString& where) : m_where(QFile::encodeName(where)) {
        // Mounting needs privileges; without them mounted() is false and the test skips.
        m_mounted = QDir().mkpath(where) &&
                    ::mount("tmpfs", m_where.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_where;
    bool m_mounted = false;
};

TEST_F(SafeFileTest, ADiskThatFillsUpSaysSoAndKeepsTheOldFile) {
    const SmallDisk disk(path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString file = path("disk") + "/plan.QL7";
    const QByteArray old(10000, 'o');
    put(file, old);
    // 100000 bytes cannot fit in the 64k file system, while the 10000-byte old file did.
    EXPECT_EQ(refusal(file, QByteArray(100000, 'n')), "No space left on device");
    EXPECT_EQ(bytesOf(file), old);
    EXPECT_EQ(QDir(path("disk")).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.QL7"});
}

TEST_F(SafeFileTest, PipesDevicesAndFoldersAreNeverOpenedNorReplaced) {
    const QString fifo = makeFifo("pipe");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(fifo, path("link-to-pipe")));
    ASSERT_TRUE(QFile::link("/dev/null", path("link-to-null")));
    // Each name is something other than a regular file, either directly or through a link.
    for (const char* name : {"pipe", "folder", "link-to-pipe", "link-to-null"}) {
        SCOPED_TRACE(name);
        // A pipe with no writer would block an ordinary open forever.
        QByteArray bytes = "stale";
        QString error;
        SafeFile::ReadFailure failure = SafeFile::ReadFailure::None;
        EXPECT_FALSE(SafeFile::read(path(name), 1024, &bytes, &error, &failure));
        EXPECT_EQ(failure, SafeFile::ReadFailure::NotRegular);
        EXPECT_EQ(error, SafeFile::notRegularReason());
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(refusal(path(name), "x"), SafeFile::notRegularReason());
    }
    // After all reads and saves the pipe is still a pipe, /dev/null still a character device, and
    // the link still a link.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_TRUE(QFileInfo(path("link-to-null")).isSymLink());
}

TEST_F(SafeFileTest, ReadTellsMissingWholeAndTooLargeFilesApart) {
    put(path("ten"), "0123456789");
    const struct {
        const char* name;
        qint64 maxBytes;
        bool read;
        SafeFile::ReadFailure failure;
        QByteArray bytes;
    } cases[] = {
        {"none", 10, false, SafeFile::ReadFailure::Missing, ""},
        {"ten", 10, true, SafeFile::ReadFailure::None, "0123456789"},
        {"ten", 4, false, SafeFile::ReadFailure::TooLarge, "0123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.maxBytes);
        QByteArray bytes;
        QString error;
        // Starting at Unreadable proves that read sets the failure in every case, None included.
        SafeFile::ReadFailure failure = SafeFile::ReadFailure::Unreadable;
        EXPECT_EQ(SafeFile::read(path(c.name), c.maxBytes, &bytes, &error, &failure), c.read);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(bytes, c.bytes);
        // The error is empty exactly when the read succeeds.
        EXPECT_EQ(error.isEmpty(), c.read);
    }
}

TEST_F(SafeFileTest, ALinkIsFollowedAndKept) {
    put(path("real.ini"), "old");
    // The relative target is resolved against the link's own folder.
    ASSERT_TRUE(QFile::link("real.ini", path("link.ini"))); // relative, as users make them
    save(path("link.ini"), "new");
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(bytesOf(path("real.ini")), "new");
}

TEST_F(SafeFileTest, ALinkLoopIsAnErrorAndStaysALoop) {
    ASSERT_TRUE(QFile::link("b", path("a")));
    ASSERT_TRUE(QFile::link("a", path("b")));
    // The loop gives the system's own reason, and neither link is replaced by a file.
    EXPECT_EQ(refusal(path("a"), "x"), "Too many levels of symbolic links");
    EXPECT_TRUE(QFileInfo(path("a")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("b")).isSymLink());
    EXPECT_EQ(names(), QStringList({"a", "b"}));
}

// In a world-writable sticky folder such as /tmp, a link is followed only when it belongs to
// the user running the program or to the folder's owner: otherwise anyone could make the
// program (run by root, say) replace or create any file through a link.
TEST_F(SafeFileTest, ALinkIsFollowedOnlyWhenItsOwnerMayBeTrusted) {
    // The test runs as root; going by the cases, a link is followed only when it belongs to root
    // or to the folder's owner, whatever the folder's mode.
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to give files to another user";
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool dangling;
        bool followed;
    } cases[] = {
        {"another user's link", 01777, 0, AsUser::Nobody, false, false},
        {"another user's dangling link", 01777, 0, AsUser::Nobody, true, false},
        {"the user's own link", 01777, 0, 0, false, true},
        {"the folder owner's link", 01777, AsUser::Nobody, AsUser::Nobody, false, true},
        {"a folder that is not sticky", 0777, 0, AsUser::Nobody, false, false},
        {"a sticky folder only its owner writes", 01755, 0, AsUser::Nobody, false, false},
        {"the folder owner's link in a folder only its owner writes", 0755, AsUser::Nobody,
         AsUser::Nobody, false, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered folder and victim, so no case sees another's files.
        const QString shared = path("shared") + QString::number(++round);
        const QString victim = path("victim") + QString::number(round);
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
        ASSERT_TRUE(AsUser::give(shared, c.folderOwner));
        if (!c.dangling)
            put(victim, "root's file");
        const QString link = shared + "/out.csv";
        ASSERT_TRUE(QFile::link(victim, link));
        ASSERT_TRUE(AsUser::give(link, c.linkOwner));

        QString error;
        EXPECT_EQ(SafeFile::save(link, "exported", &error), c.followed) << error.toStdString();
        // For example, a refused dangling link leaves the victim missing, which bytesOf reads as
        // empty.
        const QByteArray expected = c.followed ? "exported" : c.dangling ? "" : "root's file";
        EXPECT_EQ(bytesOf(victim), expected);
        // This tells a dangling link left alone apart from one followed into creating the victim.
        EXPECT_EQ(QFile::exists(victim), c.followed || !c.dangling);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (!c.followed) {
            // A refusal names the link and says that another user owns it.
            EXPECT_TRUE(error.contains(link)) << error.toStdString();
            EXPECT_TRUE(error.contains("another user")) << error.toStdString();
        }
    }
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsModeAndOwner) {
    put(path("plan.QL7"), "old");
    // Owner read and write plus group read give mode 0640.
    ASSERT_TRUE(QFile::setPermissions(path("plan.QL7"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const bool root = ::geteuid() == 0;
    if (root) {
        // As root, the file is given to nobody, so the save must carry a foreign owner and group
        // over to the new file.
        ASSERT_TRUE(AsUser::give(path("plan.QL7")));
    }
    save(path("plan.QL7"), "new");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("plan.QL7")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, AsUser::Nobody);
        EXPECT_EQ(status.st_gid, AsUser::Nobody);
    }
}

// A user who may write the folder could rename over any file in it, which would replace a
// file the user may not write, or silently make another user's file the user's own.
TEST_F(SafeFileTest, AnotherUsersFileIsNeverReplacedNorGivenAway) {
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to act as another user";
    // Nobody then owns the folder and may rename over root's files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(AsUser::give(dir.path()));
    const struct {
        const char* name;
        mode_t mode;
        const char* reason;
    } cases[] = {
        {"read-only.ini", 0644, "Permission denied"},
        {"writable.ini", 0666,
         "the file belongs to another user; replacing it would make it "
         "yours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(path(c.name), "root's");
        ASSERT_EQ(::chmod(QFile::encodeName(path(c.name)).constData(), c.mode), 0);
        QString error;
        {
            // The switch to nobody lasts only for this block, so the checks below run as root
            // again.
            const AsUser nobody;
            ASSERT_TRUE(nobody.switched());
            EXPECT_FALSE(SafeFile::save(path(c.name), "nobody's", &error));
        }
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(bytesOf(path(c.name)), "root's");
        EXPECT_EQ(AsUser::ownerOf(path(c.name)), 0u);
    }
    // No temporary copies are left behind by either refusal.
    EXPECT_EQ(names(), QStringList({"read-only.ini", "writable.ini"}));
}

TEST_F(SafeFileTest, LeftoversOfAnInterruptedSaveGoButTheUsersFilesStay) {
    put(path("plan.QL7"), "old");
    // A leftover for the file being saved goes even though it was just written, while a fresh one
    // for another file and the user's own look-alike names stay.
    put(path(".plan.QL7.qelta70-save-Ab12Cd"), "leftover");
    put(path(".other.QL7.qelta70-save-Ab12Cd"), "another file's leftover");
    put(path("plan.QL7.backup"), "the user's own");
    put(path("plan.QL7.Ab12Cd"), "the user's own too");
    save(path("plan.QL7"), "new");
    EXPECT_EQ(names(), QStringList({".other.QL7.qelta70-save-Ab12Cd", "plan.QL7", "plan.QL7.Ab12Cd",
                                    "plan.QL7.backup"}));
}

TEST_F(SafeFileTest, StaleTemporariesOfAnyFileGoOnceTheyAreOld) {
    // Aged files are set 120 seconds back, past the 60-second limit used below.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    const struct {
        const char* name;
        bool aged;
        bool removed;
    } cases[] = {
        {".2026-12-12_18-30-05_400-470MHz.QL7.qelta70-save-Ab12Cd", true, true},
        {".a.QL7.qelta70-save-Zz99zz", false, false}, // a save may still be under way
        {".a.QL7.qelta70-save-Ab12", true, false},    // not a name a save makes
        {"a.QL7.qelta70-save-Ab12Cd", true, false},   // not hidden
        {".hidden-file", true, false},
        {".notes.qelta70-save-list.backup", true, false}, // the mark, but no save's name
        {"2026-12-12_18-30-05_400-470MHz.QL7", true, false},
    };
    for (const auto& c : cases) {
        put(path(c.name), "x");
        if (c.aged) {
            QFile file(path(c.name));
            // The file is opened to set its modification time.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    SafeFile::removeStaleTemporaries(dir.path(), std::chrono::seconds(60));
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(path(c.name)), !c.removed) << c.name;
}

// The data reaches the disk before the name points at it, and the folder is synced after the
// rename so that the new name survives a power cut too.
TEST_F(SafeFileTest, TheFileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    QStringList calls;
    SafeFile::setDurabilityCalls({[&](int fd) {
                                      // fstat tells the folder's sync apart from the file's; the
                                      // real fsync and rename are still called so the save
                                      // completes.
                                      struct stat status {};
                                      ::fstat(fd, &status);
                                      calls << (S_ISDIR(status.st_mode) ? "sync folder"
                                                                        : "sync file");
                                      return ::fsync(fd);
                                  },
                                  [&](const char* from, const char* to) {
                                      calls << "rename";
                                      return ::rename(from, to);
                                  }});
    const bool saved = save(path("plan.QL7"), "plan");
    // The real calls are put back before the assertion below, so a failed save cannot leave the
    // recorders in place for later tests.
    SafeFile::resetDurabilityCalls();
    ASSERT_TRUE(saved);
    // The file is synced, then renamed, and the folder is synced last.
    EXPECT_EQ(calls, QStringList({"sync file", "rename", "sync folder"}));
    EXPECT_EQ(bytesOf(path("plan.QL7")), "plan");
}

TEST_F(SafeFileTest, ANewFileFollowsTheUmask) {
    // umask 027 clears group write and every bit for others, so mode 0640 shows the mask was
    // applied.
    const mode_t saved = ::umask(027);
    save(path("new.QL7"), "x");
    ::umask(saved);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new.QL7")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

} // namespace

/*
 * Tests how a plan left unsaved at exit is kept in the data folder and reported at the next start,
 * and how kept plans and the recovery files of other copies are found and discarded. The fixture
 * points the data and runtime folders at temporary ones, so UnsavedPlan::folder lies inside the
 * test's home. keep writes there, and takeLastSession returns the note once and then it is gone.
 * noteNotKept falls back from the data folder to the settings folder to the runtime folder when
 * one cannot be written, and findPlans tells a dead copy's recovery file from a running one by
 * whether its lock file is held.
 */
#include "datafile/UnsavedPlan.h"
#include "PlanText.h"
#include "TempSettings.h"
#include "TempXdgFolder.h"
#include "base/SettingsFile.h"
#include "base/StartupSettings.h"
#include "codeplug/Codeplug.h"
#include "datafile/CodeplugFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/file.h>

namespace {

// Kept plans go into the data location of a folder of this test, never into the real home.
class UnsavedPlanTest : public ::testing::Test {
protected:
    // Channel 5 is filled so each kept plan holds one used channel, which FoundPlan::channels
    // later counts.
    void SetUp() override {
        ASSERT_TRUE(UnsavedPlan::folder().startsWith(m_home.path()));
        codeplug.fillNewChannel(5, mhz("433.12500"));
    }
    // takeLastSession consumes the note, so a second call returns an empty text.
    QString lastNote() const {
        return UnsavedPlan::takeLastSession(SettingsFile(settings.path())).text();
    }

    static QStringList names() {
        return QDir(UnsavedPlan::folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // path is optional; a failed keep adds a test failure showing its error and returns false.
    bool keep(const QDateTime& when, QString* path = nullptr) {
        QString kept;
        QString error;
        const bool ok = UnsavedPlan::keep(SettingsFile(settings.path()), codeplug, when,
                                          path ? path : &kept, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    TempSettings settings;
    Codeplug codeplug;
    TempXdgFolder m_home{"XDG_DATA_HOME"};
    TempXdgFolder m_runtime{"XDG_RUNTIME_DIR"};

private:
};

// A fixed time, so the names of the kept files are known in advance.
const QDateTime Noon(QDate(2026, 12, 12), QTime(12, 0, 0));

// The kept file is named from the time as year-month-day_hour-minute-second and holds the same
// bytes that writePlanFile gives for the same plan and settings.
TEST_F(UnsavedPlanTest, AKeptPlanHoldsWhatSaveWritesAndTheNextStartIsToldOnce) {
    QString path;
    ASSERT_TRUE(keep(Noon, &path));
    EXPECT_EQ(path, QDir(UnsavedPlan::folder()).filePath("2026-12-12_12-00-00.QL7"));
    const QString saved = m_home.filePath("saved.QL7");
    QString error;
    ASSERT_TRUE(writePlanFile(saved, SettingsFile(settings.path()), codeplug, &error));
    EXPECT_EQ(bytesOf(path), bytesOf(saved));
    EXPECT_EQ(lastNote(), "The unsaved plan of the last session was kept: " + path);
    EXPECT_EQ(lastNote(), "");
}

// 24 plans are kept: seconds 0 to 22 and a second one at 22, which gets a -2 suffix. Only MaxKept
// stay, so the four oldest, seconds 0 to 3, go and the first name left ends in 12-00-04, while the
// unrelated text file is never removed.
TEST_F(UnsavedPlanTest, TheNewestTwentyStayAndOtherFilesAreLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(UnsavedPlan::folder()));
    QFile own(QDir(UnsavedPlan::folder()).filePath("my notes.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    for (int i = 0; i < 23; ++i)
        ASSERT_TRUE(keep(Noon.addSecs(i)));
    // Two in the same second: the second one is the newer.
    ASSERT_TRUE(keep(Noon.addSecs(22)));
    const QStringList left = names();
    ASSERT_EQ(left.size(), UnsavedPlan::MaxKept + 1);
    EXPECT_TRUE(left.contains("my notes.txt"));
    EXPECT_EQ(left.first(), "2026-12-12_12-00-04.QL7");
    EXPECT_TRUE(left.contains("2026-12-12_12-00-22-2.QL7"));
    EXPECT_TRUE(left.contains("2026-12-12_12-00-22.QL7"));
}

// A file where a folder should be: not even root can make the folder or write into it.
void block(const QString& folder) {
    // Any folder already there is removed first, then the parent is made and an empty file is
    // created at the folder's own path; the QFile closes when it goes out of scope.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

// The intended path is still reported so a caller can name it, and keep writes no note by itself;
// noting the failure is left to noteNotKept.
TEST_F(UnsavedPlanTest, AFolderThatCannotBeMadeFailsTheKeepAndNotesNothingByItself) {
    block(UnsavedPlan::folder());
    QString path;
    QString error;
    EXPECT_FALSE(UnsavedPlan::keep(SettingsFile(settings.path()), codeplug, Noon, &path, &error));
    EXPECT_EQ(path, QDir(UnsavedPlan::folder()).filePath("2026-12-12_12-00-00.QL7"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lastNote(), "");
}

// The note that a plan could not be kept goes wherever it can be written, and the next start
// finds it there.
TEST_F(UnsavedPlanTest, TheNoteThatAPlanWasNotKeptGoesWhereItCanBeWritten) {
    // The parent of the kept-plans folder; blocking it makes the whole data location unwritable.
    const QString data = QFileInfo(UnsavedPlan::folder()).path();
    struct Case {
        const char* what;
        bool dataBlocked;
        bool settingsBlocked;
        QString landsIn;
    };
    QTemporaryDir settingsHome;
    const QString settingsFolder = settingsHome.filePath("config");
    // Each case blocks one more folder, and the note must land in the next one: the data folder,
    // then the settings file's folder, then the runtime folder.
    const std::vector<Case> cases = {
        {"the data folder", false, false, data},
        {"a full data folder", true, false, settingsFolder},
        {"full data and settings folders", true, true, m_runtime.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The blockers and notes of the previous case are cleared, so each case starts from
        // unblocked folders.
        QDir(data).removeRecursively();
        QFile::remove(data);
        QDir(settingsFolder).removeRecursively();
        QFile::remove(settingsFolder);
        if (c.dataBlocked)
            block(data);
        if (c.settingsBlocked)
            block(settingsFolder);
        const SettingsFile where(QDir(settingsFolder).filePath("QELTA70.ini"));
        // The runtime folder may already hold files, so their count is subtracted before expecting
        // exactly one new file.
        const QStringList runtimeBefore = QDir(m_runtime.path()).entryList(QDir::Files);
        ASSERT_TRUE(UnsavedPlan::noteNotKept(where, "/full/plan.QL7", "No space left on device"));
        const QStringList before = QDir(c.landsIn).entryList(QDir::Files);
        EXPECT_EQ(before.size() - (c.landsIn == m_runtime.path() ? runtimeBefore.size() : 0), 1)
            << before.join(' ').toStdString();
        // The note is read back through the same SettingsFile and consumed, so the second read is
        // empty.
        EXPECT_EQ(UnsavedPlan::takeLastSession(where).text(),
                  "The unsaved plan of the last session could not be kept in /full/plan.QL7: No "
                  "space left on device");
        EXPECT_EQ(UnsavedPlan::takeLastSession(where).text(), "");
        QFile::remove(data);
        QFile::remove(settingsFolder);
    }
}

TEST_F(UnsavedPlanTest, NoNoteWithoutAKeep) { EXPECT_EQ(lastNote(), ""); }

// Kept plans and the recovery files of copies that no longer run, newest first; a running
// copy's recovery file and files of others are not listed.
TEST_F(UnsavedPlanTest, FoundPlansAreTheKeptAndTheRecoveredNewestFirst) {
    SettingsFile started(settings.path());
    StartupSettings loaded;
    // Reading the start-up settings selects the band that later shows as a found plan's band text.
    ASSERT_TRUE(readStartupSettings(started, &loaded, nullptr)); // the band that start-up selects
    ASSERT_TRUE(keep(Noon));
    // From here on, plans hold channels 5 and 6, so the second kept plan and all three recovery
    // files have two used channels.
    codeplug.fillNewChannel(6, mhz("433.25000"));
    ASSERT_TRUE(keep(Noon.addSecs(60)));
    const QString dead = UnsavedPlan::recoveryPath("4242-1");
    const QString deadUnlocked = UnsavedPlan::recoveryPath("4243-1");
    const QString live = UnsavedPlan::recoveryPath("4244-1");
    for (const QString& path : {dead, deadUnlocked, live}) {
        QString error;
        ASSERT_TRUE(writePlanFile(path, SettingsFile(settings.path()), codeplug, &error));
    }
    // A lock file nobody holds, and one held as a running copy holds it.
    QFile freeLock(UnsavedPlan::recoveryLockPath(deadUnlocked));
    ASSERT_TRUE(freeLock.open(QIODevice::WriteOnly));
    freeLock.close();
    QFile heldLock(UnsavedPlan::recoveryLockPath(live));
    ASSERT_TRUE(heldLock.open(QIODevice::ReadWrite));
    // A non-blocking exclusive flock marks this copy as running; it stays held until heldLock
    // closes at the end of the test.
    ASSERT_EQ(::flock(heldLock.handle(), LOCK_EX | LOCK_NB), 0);
    // A file of another kind in the same folder, which must not be listed.
    QFile other(QDir(UnsavedPlan::folder()).filePath("recovery-notes.QL7"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const auto setTime = [](const QString& path, const QDateTime& when) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QString kept1 = QDir(UnsavedPlan::folder()).filePath(UnsavedPlan::fileName(Noon));
    const QString kept2 =
        QDir(UnsavedPlan::folder()).filePath(UnsavedPlan::fileName(Noon.addSecs(60)));
    // Times: kept1 at 0 s, deadUnlocked at 30, kept2 at 60, dead at 120, live at 180. Newest
    // first, without the locked live file, this gives dead, kept2, deadUnlocked, kept1.
    setTime(kept1, Noon);
    setTime(kept2, Noon.addSecs(60));
    setTime(dead, Noon.addSecs(120));
    setTime(deadUnlocked, Noon.addSecs(30));
    setTime(live, Noon.addSecs(180));

    const QList<UnsavedPlan::FoundPlan> found = UnsavedPlan::findPlans();
    QStringList paths;
    for (const UnsavedPlan::FoundPlan& plan : found)
        paths << plan.path;
    EXPECT_EQ(paths, QStringList({dead, kept2, deadUnlocked, kept1}));
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found.at(0).kind, UnsavedPlan::FoundPlan::Kind::Recovered);
    EXPECT_EQ(found.at(1).kind, UnsavedPlan::FoundPlan::Kind::Kept);
    EXPECT_EQ(found.at(1).time, Noon.addSecs(60));
    // kept1 was written with only channel 5 filled, kept2 after channel 6 was added.
    EXPECT_EQ(found.at(3).channels, 1);
    EXPECT_EQ(found.at(1).channels, 2);
    EXPECT_EQ(found.at(1).bandText, "400-470MHz");

    QStringList recovered;
    // findRecovered lists only the dead copies' recovery files, in the same newest-first order.
    for (const UnsavedPlan::FoundPlan& plan : UnsavedPlan::findRecovered())
        recovered << plan.path;
    EXPECT_EQ(recovered, QStringList({dead, deadUnlocked}));

    // Discarding removes a dead copy's files, never a running copy's nor a kept plan.
    for (const QString& path : {dead, deadUnlocked, live, kept1})
        UnsavedPlan::discardRecovered(path);
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_FALSE(QFile::exists(deadUnlocked));
    EXPECT_FALSE(QFile::exists(UnsavedPlan::recoveryLockPath(deadUnlocked)));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(UnsavedPlan::recoveryLockPath(live)));
    EXPECT_TRUE(QFile::exists(kept1));
}

} // namespace

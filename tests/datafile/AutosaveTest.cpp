#include "datafile/Autosave.h"
#include "FileSizeLimit.h"
#include "PlanText.h"
#include "TempSettings.h"
#include "TempXdgFolder.h"
#include "codeplug/Session.h"
#include "datafile/CodeplugFile.h"
#include "datafile/UnsavedPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A session with its autosave, on a clock the test moves, writing into a data location of
// the test's own.
class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        autosave =
            std::make_unique<Autosave>(session, nullptr, Autosave::Delay, [this] { return now; });
        timer = autosave->findChild<QTimer*>("TmrAutosave");
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(autosave->path().startsWith(UnsavedPlan::folder() + "/recovery-"));
    }
    void TearDown() override { autosave.reset(); }

    void edit(int row, const char* frequency) {
        ASSERT_TRUE(session.history().record(
            "edit", [&] { session.codeplug().fillNewChannel(row, mhz(frequency)); }));
    }
    // The timer's time is up: what its timeout does, without waiting for it.
    void timeUp() {
        ASSERT_TRUE(timer->isActive());
        timer->stop();
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What File > Save writes for the plan as it is now.
    QByteArray savedBytes() {
        const QString path = m_home.filePath("compare.QL7");
        QString error;
        EXPECT_TRUE(writePlanFile(path, session.settings(), session.codeplug(), &error));
        return bytesOf(path);
    }

    TempSettings settings;
    Session session{settings.path()};
    qint64 now = 1000000;
    std::unique_ptr<Autosave> autosave;
    QTimer* timer = nullptr;

private:
    TempXdgFolder m_home{"XDG_DATA_HOME"};
};

// Under constant editing the plan is written no later than the delay after the first change
// not yet written: later changes do not push the write on.
TEST_F(AutosaveTest, ThePlanIsWrittenAtMostTheDelayAfterItsFirstUnwrittenChange) {
    EXPECT_FALSE(timer->isActive());
    edit(1, "431.00000");
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
    const std::vector<std::pair<qint64, int>> edits = {{20000, 40000}, {59000, 1000}};
    int row = 2;
    for (const auto& [after, left] : edits) {
        now += after - (now - 1000000);
        edit(row++, "432.00000");
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), left) << "after " << after << " ms";
    }
    EXPECT_FALSE(QFile::exists(autosave->path()));
    now = 1000000 + 60000;
    timeUp();
    EXPECT_EQ(bytesOf(autosave->path()), savedBytes());
    EXPECT_FALSE(timer->isActive());

    // The next change starts a new wait of its own.
    now += 5000;
    edit(9, "439.00000");
    EXPECT_EQ(timer->interval(), 60000);
    timeUp();
    EXPECT_EQ(bytesOf(autosave->path()), savedBytes());
}

TEST_F(AutosaveTest, NothingIsWrittenWhenNothingChangedSinceTheLastWrite) {
    // An unmodified plan is never written.
    EXPECT_TRUE(autosave->saveNow());
    EXPECT_FALSE(QFile::exists(autosave->path()));
    edit(1, "431.00000");
    ASSERT_TRUE(autosave->saveNow());
    ASSERT_TRUE(QFile::exists(autosave->path()));
    EXPECT_FALSE(timer->isActive());
    // Gone behind its back: a write now would bring it back.
    ASSERT_TRUE(QFile::remove(autosave->path()));
    EXPECT_TRUE(autosave->saveNow());
    EXPECT_FALSE(QFile::exists(autosave->path()));
    // An undone change is a change.
    session.history().undo();
    session.history().redo();
    EXPECT_TRUE(autosave->saveNow());
    EXPECT_TRUE(QFile::exists(autosave->path()));
}

// The file goes when the plan equals its file again, and when the plan was kept at exit.
TEST_F(AutosaveTest, TheRecoveryFileGoesWhenThePlanIsSavedOrKept) {
    const QString lock = UnsavedPlan::recoveryLockPath(autosave->path());
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"saved", [this] { session.history().markSaved(); }},
        {"undone to its file", [this] { session.history().undo(); }},
        {"kept at exit", [this] { autosave->discard(); }},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit(row++, "431.00000");
        ASSERT_TRUE(autosave->saveNow());
        ASSERT_TRUE(QFile::exists(autosave->path()));
        ASSERT_TRUE(QFile::exists(lock));
        c.act();
        EXPECT_FALSE(QFile::exists(autosave->path()));
        EXPECT_FALSE(QFile::exists(lock));
        EXPECT_FALSE(timer->isActive());
        session.history().markSaved();
    }
}

// While the copy runs, its file is no recovered plan; once it is gone without closing, it is.
TEST_F(AutosaveTest, ARunningCopysFileIsNotRecoveredAndADeadCopysIs) {
    edit(1, "431.00000");
    edit(2, "432.00000");
    ASSERT_TRUE(autosave->saveNow());
    const QString path = autosave->path();
    EXPECT_TRUE(UnsavedPlan::recoveryCopyRunning(path));
    EXPECT_TRUE(UnsavedPlan::findRecovered().isEmpty());
    UnsavedPlan::discardRecovered(path);
    EXPECT_TRUE(QFile::exists(path));

    autosave.reset(); // as a crash: the lock goes with the process, the files stay
    EXPECT_FALSE(UnsavedPlan::recoveryCopyRunning(path));
    const QList<UnsavedPlan::FoundPlan> found = UnsavedPlan::findRecovered();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().path, path);
    EXPECT_EQ(found.first().channels, 2);
    EXPECT_EQ(found.first().kind, UnsavedPlan::FoundPlan::Kind::Recovered);
}

// Two copies in one process (or a reused process number) never share a file.
TEST_F(AutosaveTest, EachCopyHasAFileOfItsOwn) {
    Autosave second(session);
    EXPECT_NE(second.path(), autosave->path());
    edit(1, "431.00000");
    ASSERT_TRUE(autosave->saveNow());
    ASSERT_TRUE(second.saveNow());
    EXPECT_TRUE(QFile::exists(autosave->path()));
    EXPECT_TRUE(QFile::exists(second.path()));
    second.discard();
    EXPECT_TRUE(QFile::exists(autosave->path()));
}

// A full disk: the write fails with the system's reason, the old file stays, and it is tried
// again a delay later.
TEST_F(AutosaveTest, AFailedWriteKeepsTheLastFileAndIsTriedAgain) {
    edit(1, "431.00000");
    ASSERT_TRUE(autosave->saveNow());
    const QByteArray first = bytesOf(autosave->path());
    edit(2, "432.00000");
    QStringList reasons;
    QObject::connect(autosave.get(), &Autosave::failed,
                     [&reasons](const QString& reason) { reasons << reason; });
    {
        const FileSizeLimit full(1024);
        now += 60000;
        timeUp();
    }
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_FALSE(reasons.first().isEmpty());
    EXPECT_EQ(bytesOf(autosave->path()), first);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
    timeUp();
    EXPECT_EQ(reasons.size(), 1);
    EXPECT_EQ(bytesOf(autosave->path()), savedBytes());
}

} // namespace

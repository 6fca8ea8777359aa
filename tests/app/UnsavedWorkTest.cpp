#include "FileSizeLimit.h"
#include "FrameFixture.h"
#include "PlanText.h"
#include "TempXdgFolder.h"
#include "base/SettingsFile.h"
#include "base/WriteTarget.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "datafile/Autosave.h"
#include "datafile/CodeplugFile.h"
#include "datafile/DataFile.h"
#include "datafile/UnsavedPlan.h"
#include "datafile/gui/DataFileMessages.h"
#include "datafile/gui/FileCommands.h"
#include "ui/ElidedLabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

const QDateTime Noon(QDate(2026, 12, 12), QTime(12, 0, 0));

// The program with its data and runtime folders in folders of this test, so that what one
// case leaves there (kept plans, recovery files, notes) never reaches another test.
class UnsavedWorkTest : public FrameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(UnsavedPlan::folder().startsWith(m_home.path()));
        start();
    }
    void TearDown() override {
        limit.reset();
        FrameFixture::TearDown();
    }

    Codeplug& plan() { return session->codeplug(); }

    // A change as the windows make one: one undoable step.
    void edit(int row, const QString& frequency) {
        ASSERT_TRUE(
            session->history().record("edit", [&] { plan().fillNewChannel(row, mhz(frequency)); }));
    }

    bool modifiedShown() const {
        auto* note = frame->statusBar()->findChild<QLabel*>("ModifiedNote");
        return note && note->isVisibleTo(frame.get());
    }
    QString statusNote(const char* name) const {
        auto* note = frame->statusBar()->findChild<ElidedLabel*>(QLatin1String(name));
        return note && note->isVisibleTo(frame.get()) ? note->text() : QString();
    }

    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString file(const char* name) const { return QDir(temp.dir()).filePath(name); }

    // The bytes File > Save would write for the plan as it is now.
    QByteArray savedBytes() {
        QString error;
        EXPECT_TRUE(writePlanFile(file("compare.QL7"), session->settings(), plan(), &error));
        return bytesOf(file("compare.QL7"));
    }

    // A plan file with `channels` channels in use, written at `when`.
    void writePlan(const QString& path, int channels, const QDateTime& when) {
        Codeplug written;
        for (int row = 1; row <= channels; ++row)
            written.fillNewChannel(row, mhz(QStringLiteral("44%1.12500").arg(row % 10)));
        QString error;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(writePlanFile(path, session->settings(), written, &error))
            << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    QStringList unsavedFiles() const {
        return QDir(UnsavedPlan::folder()).entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<FileSizeLimit> limit; // a full disk while it lives

private:
    TempXdgFolder m_home{"XDG_DATA_HOME"};
    TempXdgFolder m_runtime{"XDG_RUNTIME_DIR"};
};

// Exit on a full disk says why the plan could not be kept and offers Save As, Quit Anyway
// and Cancel; only Cancel keeps the program running, and nothing is lost without the user
// choosing it.
TEST_F(UnsavedWorkTest, ExitOnAFullDiskSaysWhyAndOffersSaveAsQuitAnywayOrCancel) {
    struct Case {
        const char* what;
        std::vector<QMessageBox::StandardButton> answers;
        bool saveOnAnotherDisk; // the Save As goes where there is room
        bool stillRunning;
        int questions;
    };
    const std::vector<Case> cases = {
        {"Cancel", {QMessageBox::Cancel}, false, true, 1},
        {"Quit Anyway", {QMessageBox::Discard}, false, false, 1},
        {"Save As", {QMessageBox::Save}, true, false, 1},
        {"Save As on the full disk, then Cancel",
         {QMessageBox::Save, QMessageBox::Ok, QMessageBox::Cancel},
         false,
         true,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        limit.reset();
        start();
        QDir(UnsavedPlan::folder()).removeRecursively();
        edit(3, "433.12500");
        // The last autosave holds an earlier state.
        ASSERT_TRUE(frame->fileCommands().autosave().saveNow());
        const QString recovery = frame->fileCommands().autosave().path();
        edit(4, "434.12500");
        const QByteArray plan = savedBytes();
        const QString saveAs = file("saved elsewhere.QL7");
        QFile::remove(saveAs);
        PromptRecorder answers;
        for (QMessageBox::StandardButton answer : c.answers)
            answers.answer(answer);
        answers.choose(saveAs);
        if (c.saveOnAnotherDisk) {
            setFileHandler([this, saveAs](const FileRequest&) {
                limit.reset();
                return saveAs;
            });
        }
        limit = std::make_unique<FileSizeLimit>(1024);
        action("MDIFileExit")->trigger();
        limit.reset();

        QList<MessageRequest> questions;
        for (const MessageRequest& m : answers.messages())
            if (m.caption == "Exit")
                questions << m;
        ASSERT_EQ(questions.size(), c.questions) << answers.texts().join('\n').toStdString();
        const MessageRequest& question = questions.first();
        EXPECT_TRUE(question.text.startsWith("The modified plan could not be kept in " +
                                             UnsavedPlan::folder() + "/"))
            << question.text.toStdString();
        EXPECT_TRUE(question.text.endsWith(": File too large")) << question.text.toStdString();
        EXPECT_EQ(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(question.defaultButton, QMessageBox::Cancel);
        EXPECT_TRUE(question.buttonTexts.contains({QMessageBox::Discard, "Quit Anyway"}));
        EXPECT_TRUE(question.buttonTexts.contains({QMessageBox::Save, "Save As..."}));

        EXPECT_EQ(frame->isVisible(), c.stillRunning);
        EXPECT_EQ(frame->isClosing(), !c.stillRunning);
        EXPECT_EQ(session->history().isModified(), !c.saveOnAnotherDisk);
        if (c.saveOnAnotherDisk) {
            EXPECT_TRUE(bytesOf(saveAs) == plan);
        }
        // The recovery file goes only with a plan that is safe or given up.
        EXPECT_EQ(QFile::exists(recovery), c.stillRunning);
        setFileHandler({});
        if (c.stillRunning)
            frame->endUnattended(); // there is room again: kept without a question
        EXPECT_FALSE(frame->isVisible());
    }
}

// A signal while the data folder is full asks nothing; the note goes into the settings folder
// and the next start says that the plan could not be kept, and why.
TEST_F(UnsavedWorkTest, ASignalWithAFullDataFolderLeavesTheNoteInTheSettingsFolder) {
    const QString data = QFileInfo(UnsavedPlan::folder()).path();
    QDir(data).removeRecursively();
    QFile blocker(data); // not even root writes into this "folder"
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList settingsFolder = QDir(temp.dir()).entryList(QDir::Files);
    edit(3, "433.12500");
    frame->endUnattended();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(QDir(temp.dir()).entryList(QDir::Files).size(), settingsFolder.size() + 1);

    start();
    const QString note = statusNote("UnsavedNote");
    EXPECT_TRUE(note.startsWith("The unsaved plan of the last session could not be kept in " +
                                UnsavedPlan::folder() + "/"))
        << note.toStdString();
    EXPECT_FALSE(note.endsWith(": ")) << "no reason given";
    EXPECT_EQ(QDir(temp.dir()).entryList(QDir::Files), settingsFolder) << "the note is taken";
    // No plan to open from it; it leaves after a minute all the same.
    EXPECT_FALSE(frame->statusBar()->findChild<QToolButton*>("UnsavedOpen"));
    auto* timer = frame->findChild<QTimer*>("TmrUnsavedNote");
    ASSERT_TRUE(timer && timer->isActive());
    timer->stop();
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(statusNote("UnsavedNote"), "");
    QFile::remove(data);
}

// At start the recovery file of a copy that ended without closing is offered; a running
// copy's is not. Open makes it the plan as one undoable step, Later leaves it, Discard
// removes it.
TEST_F(UnsavedWorkTest, TheRecoveryFileOfACopyThatDiedIsOfferedAtStart) {
    struct Case {
        const char* what;
        bool lockFile;                                     // the dead copy left its lock file
        bool running;                                      // a copy holds the lock
        std::optional<QMessageBox::StandardButton> answer; // none: no offer
    };
    const std::vector<Case> cases = {
        {"dead, opened", true, false, QMessageBox::Open},
        {"dead without a lock file, opened", false, false, QMessageBox::Open},
        {"dead, later", true, false, QMessageBox::Ignore},
        {"dead, discarded", true, false, QMessageBox::Discard},
        {"running", true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->close();
        QDir(UnsavedPlan::folder()).removeRecursively();
        const QString orphan = UnsavedPlan::recoveryPath("77777-1");
        writePlan(orphan, 3, Noon);
        const QString lockPath = UnsavedPlan::recoveryLockPath(orphan);
        QFile lock(lockPath);
        if (c.lockFile) {
            ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        }
        if (c.running) {
            ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
        }

        PromptRecorder answers;
        if (c.answer)
            answers.answer(*c.answer);
        create();
        frame->load(std::chrono::milliseconds(0));
        frame->show();
        plan().fillNewChannel(20, mhz("450.00000")); // the plan as it was before
        frame->offerRecoveredPlans();
        lock.close();

        if (!c.answer) {
            EXPECT_TRUE(answers.messages().isEmpty()) << answers.texts().join('\n').toStdString();
            EXPECT_TRUE(QFile::exists(orphan));
            continue;
        }
        ASSERT_EQ(answers.messages().size(), 1);
        const MessageRequest& offer = answers.messages().first();
        EXPECT_EQ(offer.text, "A plan from a session that ended unexpectedly was recovered "
                              "(2026-12-12 12:00, 3 channels). Open it?");
        EXPECT_EQ(offer.buttons, QMessageBox::Open | QMessageBox::Ignore | QMessageBox::Discard);
        EXPECT_TRUE(offer.buttonTexts.contains({QMessageBox::Ignore, "Later"}));
        const bool opened = *c.answer == QMessageBox::Open;
        EXPECT_EQ(cellText(plan(), 2, ColRxFrequency), opened ? "442.12500" : "");
        EXPECT_EQ(cellText(plan(), 20, ColRxFrequency), opened ? "" : "450.00000");
        EXPECT_EQ(modifiedShown(), opened);
        EXPECT_EQ(QFile::exists(orphan), *c.answer == QMessageBox::Ignore);
        EXPECT_EQ(QFile::exists(lockPath), *c.answer == QMessageBox::Ignore);
        if (!opened)
            continue;
        // The recovered plan is in this copy's own recovery file before the old one went.
        EXPECT_TRUE(bytesOf(frame->fileCommands().autosave().path()) == savedBytes());
        EXPECT_EQ(action("MDIEditUndo")->text(), "&Undo " + PlanSteps::openUnsaved());
        action("MDIEditUndo")->trigger();
        EXPECT_EQ(cellText(plan(), 20, ColRxFrequency), "450.00000");
        EXPECT_EQ(cellText(plan(), 2, ColRxFrequency), "");
    }
}

// File > Recover Unsaved Plan... lists the kept and recovered plans newest first, and opens
// the one chosen as one undoable step that leaves the plan modified.
TEST_F(UnsavedWorkTest, RecoverListsKeptAndRecoveredPlansNewestFirst) {
    const QString folder = UnsavedPlan::folder();
    writePlan(QDir(folder).filePath(UnsavedPlan::fileName(Noon)), 1, Noon);
    writePlan(QDir(folder).filePath(UnsavedPlan::fileName(Noon.addDays(1))), 2, Noon.addDays(1));
    writePlan(UnsavedPlan::recoveryPath("77777-1"), 3, Noon.addSecs(3600));
    // A running copy's file is no recovered plan.
    const QString running = UnsavedPlan::recoveryPath("77778-1");
    writePlan(running, 4, Noon.addDays(2));
    QFile lock(UnsavedPlan::recoveryLockPath(running));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);

    withModal(action("MDIFileRecover"), [](QWidget* modal) {
        auto* list = modal->findChild<QTreeWidget*>("LstPlans");
        ASSERT_NE(list, nullptr);
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
        }
        EXPECT_EQ(rows, QStringList({"2026-12-13 12:00 | 2 | 400-470MHz",
                                     "2026-12-12 13:00 | 3 | 400-470MHz",
                                     "2026-12-12 12:00 | 1 | 400-470MHz"}));
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
        list->setCurrentItem(list->topLevelItem(1));
        modal->findChild<QPushButton*>("CmdOpen")->click();
    });
    EXPECT_EQ(cellText(plan(), 3, ColRxFrequency), "443.12500");
    EXPECT_TRUE(modifiedShown());
    EXPECT_EQ(action("MDIEditUndo")->text(), "&Undo " + PlanSteps::openUnsaved());
    action("MDIEditUndo")->trigger();
    EXPECT_EQ(cellText(plan(), 3, ColRxFrequency), "");
    EXPECT_FALSE(modifiedShown());
    EXPECT_FALSE(QFile::exists(UnsavedPlan::recoveryPath("77777-1")));
    EXPECT_TRUE(QFile::exists(running));

    // Nothing to recover: said so.
    QDir(folder).removeRecursively();
    action("MDIFileRecover")->trigger();
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_EQ(prompts.messages().last().text, DataFileMessages::noUnsavedPlans().text);
}

// The start-up note on the plan the last session kept opens it, and leaves the status bar
// once it is opened or after a minute.
TEST_F(UnsavedWorkTest, TheNoteOnAKeptPlanOpensItAndThenLeaves) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "a minute passed");
        edit(open ? 5 : 6, "435.12500");
        const QByteArray kept = savedBytes();
        action("MDIFileExit")->trigger();
        ASSERT_FALSE(frame->isVisible());
        start();
        ASSERT_TRUE(statusNote("UnsavedNote")
                        .startsWith("The unsaved plan of the last session was kept: "));
        auto* button = frame->statusBar()->findChild<QToolButton*>("UnsavedOpen");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(frame.get()));
        auto* timer = frame->findChild<QTimer*>("TmrUnsavedNote");
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(std::chrono::milliseconds(timer->interval()), MainWindow::UnsavedNoteTime);
        EXPECT_EQ(MainWindow::UnsavedNoteTime, std::chrono::minutes(1));
        if (open) {
            button->click();
            EXPECT_TRUE(savedBytes() == kept);
            EXPECT_TRUE(modifiedShown());
            EXPECT_EQ(action("MDIEditUndo")->text(), "&Undo " + PlanSteps::openUnsaved());
        } else {
            timer->stop();
            ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
            EXPECT_FALSE(modifiedShown());
        }
        EXPECT_EQ(statusNote("UnsavedNote"), "");
        EXPECT_FALSE(button->isVisibleTo(frame.get()));
        session->history().markSaved();
    }
}

// A read or write of the radio starts with the plan in its recovery file.
// A data folder another user may write (made under umask 000, say) is said at start, and an
// autosave that it refuses is said too, until one works again.
TEST_F(UnsavedWorkTest, AnOwnFolderOthersMayWriteIsSaidAndSoIsTheAutosaveItRefuses) {
    const QString data = QDir(UnsavedPlan::folder()).absoluteFilePath("..");
    ASSERT_TRUE(QDir().mkpath(data));
    const QString clean = QDir::cleanPath(data);
    ASSERT_EQ(::chmod(QFile::encodeName(clean).constData(), 0777), 0);
    start();
    EXPECT_EQ(statusNote("FolderNote"), WriteTarget::sharedOwnFolderRefusal(clean));

    edit(3, "435.10000");
    EXPECT_FALSE(frame->fileCommands().autosave().saveNow());
    EXPECT_EQ(statusNote("AutosaveNote"), "The plan is not being kept automatically: " +
                                              WriteTarget::sharedOwnFolderRefusal(clean));
    EXPECT_FALSE(QFileInfo::exists(frame->fileCommands().autosave().path()));

    ASSERT_EQ(::chmod(QFile::encodeName(clean).constData(), 0700), 0);
    edit(4, "435.20000");
    EXPECT_TRUE(frame->fileCommands().autosave().saveNow());
    EXPECT_EQ(statusNote("AutosaveNote"), QString());
}

TEST_F(UnsavedWorkTest, AReadOrWriteOfTheRadioKeepsThePlanFirst) {
    for (const char* item : {"MDIProRead", "MDIProWrite"}) {
        SCOPED_TRACE(item);
        edit(item[6] == 'R' ? 6 : 7, "436.12500");
        const QString recovery = frame->fileCommands().autosave().path();
        QFile::remove(recovery);
        frame->selectPort(0); // no port: the dialog does not open
        action(item)->trigger();
        EXPECT_TRUE(bytesOf(recovery) == savedBytes());
    }
}

} // namespace

/*
 * Tests the plan's undo history through the program's windows and menus. Each kind of edit must
 * add exactly one step whose Undo restores, and whose Redo re-creates, the bytes Save would write:
 * typed cells, tones, options, toggles, row moves and deletes, optional features, New, Open, CSV
 * import and a band change. Other tests pin the Edit menu's order, shortcuts and item texts, and
 * the Ctrl+Z and Ctrl+Y keys from both windows. They also cover the editor's own undo, the
 * modified note around Save and Open, and the unsaved plan kept on Exit or on an unattended end.
 * Plans are always compared as writePlanFile bytes, so any difference Save would write counts.
 */
#include "ChannelWindowFixture.h"
#include "PlanText.h"
#include "base/SettingsFile.h"
#include "codeplug/gui/OptionsWindow.h"
#include "datafile/ChannelCsv.h"
#include "datafile/CodeplugFile.h"
#include "datafile/DataFile.h"
#include "datafile/UnsavedPlan.h"
#include "ui/ElidedLabel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <functional>

namespace {

// The program with a plan in it, changed through its windows and menus, undone and redone
// through Edit > Undo and Edit > Redo.
class PlanHistoryWindowTest : public ChannelWindowFixture {
protected:
    // The unsaved-plan folder is emptied and takeLastSession's result is thrown away before the
    // sample is filled, so no kept plan or note from an earlier test leaks in.
    void SetUp() override {
        ChannelWindowFixture::SetUp();
        QDir(UnsavedPlan::folder()).removeRecursively();
        (void)UnsavedPlan::takeLastSession(SettingsFile(temp.path()));
        fillSample();
    }

    // A plan made without the history: what a step must give back.
    void fillSample() {
        // Every case starts from this plan. The %1 argument puts 431.12500 on row 1 up to
        // 434.12500 on row 4; row 2 also gets a decode tone, row 16 gets another frequency, and
        // the features go back to their defaults.
        codeplug().clearChannels();
        for (int row = 1; row <= 4; ++row)
            fillChannel(row, QStringLiteral("43%1.12500").arg(row));
        setCellText(codeplug(), 2, ColDecodeTone, "D023I");
        fillChannel(16, "446.00625");
        codeplug().resetFeatures();
    }

    QString file(const char* name) const { return QDir(temp.dir()).filePath(name); }

    // A file that cannot be opened yields an empty array, which compares unequal to any real plan.
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The bytes File > Save would write for the plan as it is now.
    QByteArray savedBytes() {
        // Each call overwrites the same scratch file. If the write fails, the test fails with the
        // error, and whatever bytes are on disk are returned.
        const QString path = file("compare.QL7");
        QString error;
        EXPECT_TRUE(writePlanFile(path, session->settings(), codeplug(), &error))
            << error.toStdString();
        return bytesOf(path);
    }

    QString menuText(const char* name) { return action(name)->text(); }

    // Makes the channel window active with the grid focused, so key clicks and the cell editors
    // reach it.
    void focusGrid() {
        QApplication::setActiveWindow(window);
        grid->setFocus();
    }

    QStringList unsavedFiles() const {
        return QDir(UnsavedPlan::folder()).entryList(QDir::Files, QDir::Name);
    }

    // Returns empty unless the named note exists and would be visible along with the frame;
    // isVisibleTo answers this even before the frame is shown.
    QString statusNote(const char* name) const {
        auto* note = frame->statusBar()->findChild<ElidedLabel*>(QLatin1String(name));
        return note && note->isVisibleTo(frame.get()) ? note->text() : QString();
    }

    bool modifiedShown() const {
        auto* note = frame->statusBar()->findChild<QLabel*>("ModifiedNote");
        return note && note->isVisibleTo(frame.get());
    }
};

// One row of the step table: a trace label, the text the Undo item must show after the step, and
// the action that makes the step.
struct StepCase {
    const char* what;
    const char* undoText;
    std::function<void()> act;
    // Open leaves the plan equal to its file.
    bool modifies = true;
    // The band is no part of the plan's undo: its line of the file stays as chosen.
    bool changesBand = false;
};

// A data file without its band line.
QByteArray withoutBand(QByteArray bytes) {
    // Removes everything from the CRLF before "BAND " up to, but not including, the next CRLF. For
    // "A\r\nBAND x\r\nB", start is 1 and the next CRLF is at 9, so 8 bytes go, leaving "A\r\nB".
    const int start = bytes.indexOf("\r\nBAND ");
    return start < 0 ? bytes : bytes.remove(start, bytes.indexOf("\r\n", start + 2) - start);
}

TEST_F(PlanHistoryWindowTest, EachKindOfStepUndoneAndRedoneGivesBackTheSavedBytes) {
    const std::vector<StepCase> cases = {
        {"a typed RX frequency", "Edit CH01 RX Frequency",
         [this] { typeFrequency(1, ColRxFrequency, "145.5"); }},
        {"a new channel with its defaults", "Edit CH10 RX Frequency",
         [this] { typeFrequency(10, ColRxFrequency, "440.125"); }},
        {"a row cleared by an empty RX", "Edit CH02 RX Frequency",
         [this] {
             // The editor opens with the cell's text selected, so Backspace empties it and Return
             // commits an empty RX, which clears the row.
             click(2, ColRxFrequency);
             QTest::keyClick(editor, Qt::Key_Backspace);
             QTest::keyClick(editor, Qt::Key_Return);
         }},
        {"a TX frequency", "Edit CH03 TX Frequency",
         [this] { typeFrequency(3, ColTxFrequency, "439.9"); }},
        {"a tone", "Edit CH01 QT/DQT Enc",
         [this] {
             click(1, ColEncodeTone);
             tones->setCurrentIndex(7);
             QTest::keyClick(tones, Qt::Key_Return);
         }},
        {"an option", "Edit CH04 Option",
         [this] {
             click(4, ColOption);
             options->setCurrentIndex(2);
             QTest::keyClick(options, Qt::Key_Return);
         }},
        {"TX Power toggled", "Edit CH02 TX Power", [this] { click(2, ColTxPower); }},
        {"W/N toggled", "Edit CH16 W/N", [this] { click(16, ColBandwidth); }},
        {"CH Up", "Move CH03 Up",
         [this] {
             window->setCurrentCell(3, ColRxFrequency);
             window->findChild<QPushButton*>("Cmd1UP")->click();
         }},
        {"CH Dn", "Move CH02 Down",
         [this] {
             window->setCurrentCell(2, ColRxFrequency);
             window->findChild<QPushButton*>("Cmd1Down")->click();
         }},
        {"CH Del", "Delete CH16",
         [this] {
             window->setCurrentCell(16, ColOption);
             window->findChild<QPushButton*>("Cmd1Canel")->click();
         }},
        {"an optional feature", "Change Time Out Timer",
         [this] { frame->optionsWindow()->list(Feature::TimeOutTimer)->setCurrentIndex(6); }},
        {"New", "New",
         [this] {
             prompts.answer(QMessageBox::Ok);
             action("MDIFileNew")->trigger();
         }},
        {"Open", "Open File",
         [this] {
             // The plan written here holds channel 40 and squelch 8, so it differs from the
             // sample; the assertion proves the open really replaced the plan.
             Codeplug other;
             other.fillNewChannel(40, mhz("420.00000"));
             other.setFeature(Feature::Squelch, 8);
             QString error;
             ASSERT_TRUE(writePlanFile(file("other.QL7"), session->settings(), other, &error));
             prompts.choose(file("other.QL7"));
             action("MDIFielOpen")->trigger();
             ASSERT_EQ(cellText(codeplug(), 40, ColRxFrequency), "420.00000");
         },
         false},
        {"Import CSV", "Import CSV",
         [this] {
             // The CSV holds one row, channel 9. The Ok answer and the chosen file are queued
             // before the item is triggered, because the item asks for both.
             ChannelTable list;
             list.setChannel(
                 9, channelOf({"446.10000", "None", "446.10000", "88.5", "Low", "12.5KHz", "Off"}));
             QFile csv(file("liscsv"));
             ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
             csv.write(ChannelCsv::write(list).bytes);
             csv.close();
             prompts.answer(QMessageBox::Ok);
             prompts.choose(file("liscsv"));
             action("MDIFileImportCsv")->trigger();
             ASSERT_EQ(cellText(codeplug(), 9, ColRxFrequency), "446.10000");
         }},
        {"the channels cleared by a band change", "Clear Channels for the Band",
         [this] {
             // Yes confirms clearing the channels for 136-174MHz. changesBand makes plan() drop
             // the band line, since undo leaves the band as chosen.
             prompts.answer(QMessageBox::Yes);
             withModal(action("MDIModelInf"), [](QWidget* dialog) {
                 auto* list = dialog->findChild<QComboBox*>("CboBand");
                 list->setCurrentIndex(list->findText("136-174MHz"));
                 dialog->findChild<QPushButton*>("Command1")->click();
             });
             ASSERT_FALSE(codeplug().channels().isInUse(1));
         },
         true, true},
    };
    // Each case starts from the sample with the grid focused and counts the steps first, so no
    // case's step is confused with another's.
    for (const StepCase& step : cases) {
        SCOPED_TRACE(step.what);
        fillSample();
        focusGrid();
        const auto plan = [&] {
            return step.changesBand ? withoutBand(savedBytes()) : savedBytes();
        };
        const QByteArray before = plan();
        const int steps = session->history().stack().count();
        step.act();
        // The step must be committed, not left in an open editor, before its bytes are compared.
        ASSERT_FALSE(window->isEditing());
        const QByteArray after = plan();
        ASSERT_TRUE(after != before);
        // Exactly one step per action; an action that made two steps would need two undos to get
        // back.
        ASSERT_EQ(session->history().stack().count(), steps + 1);
        EXPECT_EQ(menuText("MDIEditUndo"), QStringLiteral("&Undo ") + step.undoText);
        EXPECT_EQ(modifiedShown(), step.modifies);

        // Undo must give back the bytes from before the step, byte for byte, and Redo the bytes
        // from after it; the Redo item carries the same step text.
        action("MDIEditUndo")->trigger();
        EXPECT_TRUE(plan() == before);
        EXPECT_EQ(menuText("MDIEditRedo"), QStringLiteral("&Redo ") + step.undoText);
        action("MDIEditRedo")->trigger();
        EXPECT_TRUE(plan() == after);
        // The channel window shows what the plan holds.
        EXPECT_EQ(window->model()->data(window->model()->indexOf(1, ColRxFrequency)).toString(),
                  cell(1, ColRxFrequency));
    }
}

// With an empty stack, Undo and Redo are both disabled and their items carry no step text; after
// an edit, the Undo item names the step.
TEST_F(PlanHistoryWindowTest, UndoAndRedoLeadTheEditMenuAndFollowTheStack) {
    const QList<QAction*> items = frame->findChild<QMenu*>("MDIEdit")->actions();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.at(0)->objectName(), "MDIEditUndo");
    EXPECT_EQ(items.at(1)->objectName(), "MDIEditRedo");
    QStringList names;
    for (QAction* item : items)
        names << item->objectName();
    // The items the menu always had keep their order after these.
    EXPECT_LT(names.indexOf("MDIEditPaste"), names.indexOf("MDIEditCH"));
    EXPECT_LT(names.indexOf("MDIEditCH"), names.indexOf("MDIEditOPT"));
    EXPECT_LT(names.indexOf("MDIEditOPT"), names.indexOf("MDIEditMes"));
    EXPECT_EQ(items.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(items.at(1)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    EXPECT_EQ(menuText("MDIEditUndo"), "&Undo");
    EXPECT_FALSE(action("MDIEditUndo")->isEnabled());
    EXPECT_FALSE(action("MDIEditRedo")->isEnabled());
    EXPECT_FALSE(modifiedShown());

    typeFrequency(7, ColRxFrequency, "441");
    EXPECT_TRUE(action("MDIEditUndo")->isEnabled());
    EXPECT_EQ(menuText("MDIEditUndo"), "&Undo Edit CH07 RX Frequency");
    // The keys work in the channel window, and Ctrl+Y redoes.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(7, ColRxFrequency), "");
    EXPECT_FALSE(modifiedShown());
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    // With nothing left to redo, Ctrl+Shift+Z changes nothing. After one more undo it redoes,
    // which leaves the Redo item plain again.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000") << "nothing left to redo";
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    EXPECT_EQ(menuText("MDIEditRedo"), "&Redo");
}

// Ctrl+Z pressed in the options window first undoes the squelch change, setting both the feature
// and the combo box back to 2, then undoes the typed frequency. Undo and redo add no steps, so the
// stack still holds two.
TEST_F(PlanHistoryWindowTest, CtrlZWorksFromTheOptionsWindowToo) {
    typeFrequency(7, ColRxFrequency, "441");
    action("MDIEditOPT")->trigger();
    OptionsWindow* features = frame->optionsWindow();
    QApplication::setActiveWindow(features);
    ASSERT_TRUE(QTest::qWaitForWindowActive(features));
    QComboBox* squelch = features->list(Feature::Squelch);
    squelch->setFocus();
    squelch->setCurrentIndex(8);
    ASSERT_EQ(codeplug().features().index(Feature::Squelch), 8);
    QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 2);
    EXPECT_EQ(squelch->currentIndex(), 2);
    QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(7, ColRxFrequency), "");
    QTest::keyClick(squelch, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    // Undoing never made a step of its own.
    EXPECT_EQ(session->history().stack().count(), 2);
}

// With an editor open, Ctrl+Z goes to the line edit and restores its starting text. The plan is
// untouched, the editor stays open, and the menu item is ignored as well; Escape then cancels, so
// only the typed step remains.
TEST_F(PlanHistoryWindowTest, CtrlZInAnOpenEditorUndoesOnlyTheEditorsText) {
    typeFrequency(7, ColRxFrequency, "441");
    const QByteArray plan = savedBytes();
    click(1, ColRxFrequency);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "145");
    ASSERT_EQ(editor->text(), "145");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "431.12500");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(savedBytes() == plan);
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    // Nor does the menu item undo the plan while the editor is open, from any window.
    action("MDIEditUndo")->trigger();
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(session->history().stack().count(), 1);
}

// Save marks the plan clean but keeps its steps. Undoing past the saved point shows it modified
// again, and opening the saved file clears the mark and restores row 7.
TEST_F(PlanHistoryWindowTest, SaveAndOpenSetTheCleanMarkAndKeepTheSteps) {
    typeFrequency(7, ColRxFrequency, "441");
    EXPECT_TRUE(modifiedShown());
    prompts.choose(file("plan.QL7"));
    action("MDIFielSave")->trigger();
    EXPECT_FALSE(modifiedShown());
    EXPECT_TRUE(action("MDIEditUndo")->isEnabled());
    action("MDIEditUndo")->trigger();
    EXPECT_TRUE(modifiedShown());
    prompts.choose(file("plan.QL7"));
    action("MDIFielOpen")->trigger();
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    EXPECT_FALSE(modifiedShown());
    // A save that fails leaves the plan modified.
    typeFrequency(8, ColRxFrequency, "442");
    // A path inside a folder that does not exist makes the save fail, so the plan stays marked
    // modified.
    prompts.choose(file("no folder/plan.QL7"));
    action("MDIFielSave")->trigger();
    EXPECT_TRUE(modifiedShown());
}

// Exit asks nothing and keeps exactly one file holding the bytes Save would write, including the
// feature change. The next start names that file in its note, without marking the plan modified,
// and the file opens with both edits.
TEST_F(PlanHistoryWindowTest, ExitKeepsAModifiedPlanAsSaveWouldWriteItAndTheNextStartSaysSo) {
    typeFrequency(7, ColRxFrequency, "441");
    frame->optionsWindow()->list(Feature::Voice)->setCurrentIndex(1);
    const QByteArray plan = savedBytes();
    action("MDIFileExit")->trigger();
    EXPECT_TRUE(prompts.messages().isEmpty());
    const QStringList kept = unsavedFiles();
    ASSERT_EQ(kept.size(), 1);
    const QString path = QDir(UnsavedPlan::folder()).filePath(kept.first());
    EXPECT_TRUE(bytesOf(path) == plan);

    start();
    EXPECT_EQ(statusNote("UnsavedNote"), "The unsaved plan of the last session was kept: " + path);
    EXPECT_FALSE(modifiedShown());
    // The kept file opens with the edits in it.
    prompts.choose(path);
    action("MDIFielOpen")->trigger();
    EXPECT_EQ(cell(7, ColRxFrequency), "441.00000");
    EXPECT_EQ(codeplug().features().index(Feature::Voice), 1);
}

// A value still being typed when the program is ended is part of the kept plan; one outside
// the band puts up no warning that would hold up the ending.
TEST_F(PlanHistoryWindowTest, ExitWithAnOpenEditorKeepsTheTypedValueWithoutABox) {
    click(7, ColRxFrequency);
    ASSERT_TRUE(editor->isVisible());
    // The kept row 7 reads 550.00000 although 600 was typed, and no message box was shown before
    // or during the exit.
    QTest::keyClicks(editor, "600");
    action("MDIFileExit")->trigger();
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('\n').toStdString();
    const QStringList kept = unsavedFiles();
    ASSERT_EQ(kept.size(), 1);
    DataFile::Contents read;
    QString error;
    ASSERT_TRUE(DataFile::read(QDir(UnsavedPlan::folder()).filePath(kept.first()), &read, &error))
        << error.toStdString();
    EXPECT_EQ(cellText(read.channels, 7, ColRxFrequency), "550.00000");
}

// An edit undone back to the starting plan leaves nothing to keep: the folder stays empty, and the
// next start shows no note.
TEST_F(PlanHistoryWindowTest, ExitKeepsNothingWhenThePlanEqualsItsFile) {
    typeFrequency(7, ColRxFrequency, "441");
    action("MDIEditUndo")->trigger();
    action("MDIFileExit")->trigger();
    EXPECT_TRUE(unsavedFiles().isEmpty());
    start();
    EXPECT_EQ(statusNote("UnsavedNote"), "");
}

// A signal asks nothing, also when the plan cannot be kept; the next start says why.
TEST_F(PlanHistoryWindowTest, AFailedKeepNeverStopsASignalAndIsReportedOnTheNextStart) {
    // A plain file is made where the unsaved folder should be, after creating its parent, so
    // keeping the plan fails. endUnattended must still hide the frame, show nothing and leave the
    // settings bytes as they were, and the next start reports the failure. The blocker is removed
    // at the end.
    typeFrequency(7, ColRxFrequency, "441");
    const QByteArray settings = bytesOf(temp.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(UnsavedPlan::folder()).path()));
    QFile blocker(UnsavedPlan::folder()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frame->endUnattended();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(bytesOf(temp.path()), settings);
    start();
    EXPECT_TRUE(statusNote("UnsavedNote")
                    .startsWith("The unsaved plan of the last session could not be kept in "))
        << statusNote("UnsavedNote").toStdString();
    QFile::remove(UnsavedPlan::folder());
}

} // namespace

/*
 * Drives the channel window through its fixture as a user would: a click on a grid cell opens the
 * in-place editor, keys go to the editor or the grid, menu actions are triggered by object name,
 * and file and message-box prompts are answered ahead of time. The tests check that closing the
 * window, saving, and changing the band each either commit the typed text, already snapped, or
 * drop it so it cannot return later. The rest covers layout: editor texts fit their columns, long
 * file texts do not resize the window, and child windows are tool windows of the frame that keep
 * the positions they are given.
 */
#include "ChannelWindowFixture.h"
#include "PlanText.h"
#include "codeplug/ChannelText.h"
#include "codeplug/gui/OptionsWindow.h"
#include "datafile/DataFile.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QWindow>

namespace {

// The channel window used as a user does: closing it, other windows' keys, typing on the grid.
class ChannelWindowUseTest : public ChannelWindowFixture {
protected:
    // Opens RX of `row` and types `text` without leaving the cell.
    void startTyping(int row, const QString& text) {
        // Without the ASSERT, a click that failed to open the editor would send the keys to a
        // hidden widget.
        click(row, ColRxFrequency);
        ASSERT_FALSE(editor->isHidden());
        QTest::keyClicks(editor, text);
    }

    // The file is placed in the fixture's temporary directory, so each test writes its own copy.
    QString savedFile() { return QDir(temp.dir()).filePath("plan.QL7"); }

    // The RX cell of `row` as the saved data file holds it.
    QString savedRx(int row) {
        // The RX cell is read back from disk through `DataFile::read`, apart from the window, so
        // the check sees what was actually written.
        DataFile::Contents file;
        QString error;
        EXPECT_TRUE(DataFile::read(savedFile(), &file, &error)) << error.toStdString();
        return cellText(file.channels, row, ColRxFrequency);
    }
};

TEST_F(ChannelWindowUseTest, ClosingTheWindowCommitsWhatIsBeingTyped) {
    // "444.4" is still in the editor when the window closes. The cell afterwards holds the
    // committed, formatted "444.40000".
    startTyping(3, "444.4");
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(editor->isHidden());
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(cell(3, ColRxFrequency), "444.40000");

    // The chosen file name is queued for the save prompt. The action name "MDIFielSave" is used as
    // it stands.
    prompts.choose(savedFile());
    action("MDIFielSave")->trigger();
    EXPECT_EQ(savedRx(3), "444.40000");

    // Nothing stale is left to land in a cleared plan.
    prompts.answer(QMessageBox::Ok);
    action("MDIFileNew")->trigger();
    action("MDIEditCH")->trigger();
    click(5, ColTxPower);
    EXPECT_EQ(cell(3, ColRxFrequency), "");
}

TEST_F(ChannelWindowUseTest, SaveFromTheChannelWindowsKeysTakesTheOpenEditor) {
    startTyping(4, "435.5");
    prompts.choose(savedFile());
    // Ctrl+S is sent to the open editor itself. The single Save request, and a file holding
    // "435.50000", show that the editor was committed before the write.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompts.fileRequests().size(), 1);
    EXPECT_EQ(prompts.fileRequests().first().mode, FileRequest::Mode::Save);
    EXPECT_EQ(savedRx(4), "435.50000");
    EXPECT_TRUE(editor->isHidden());
}

TEST_F(ChannelWindowUseTest, MenuKeysWorkFromTheChannelWindow) {
    // F6 on the grid opens the options window. Ctrl+O pressed there still reaches the frame's Open
    // action, as one Open request.
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_TRUE(frame->optionsWindow()->isVisible());
    QTest::keyClick(frame->optionsWindow(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(prompts.fileRequests().size(), 1);
    EXPECT_EQ(prompts.fileRequests().first().mode, FileRequest::Mode::Open);
}

TEST_F(ChannelWindowUseTest, ABandChangeWithAnEditorOpenLeavesNothingStale) {
    startTyping(3, "435.5");
    // Yes answers the confirmation the band change asks for. `withModal` runs the lambda on the
    // dialog the action opens, where "CboBand" and "Command1" are found by name.
    prompts.answer(QMessageBox::Yes);
    withModal(action("MDIModelInf"), [](QWidget* dialog) {
        auto* bands = dialog->findChild<QComboBox*>("CboBand");
        bands->setCurrentIndex(bands->findText("136-174MHz"));
        dialog->findChild<QPushButton*>("Command1")->click();
    });
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [136-174MHz]");
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(cell(3, ColRxFrequency), "");
    // A later click in the grid must not bring back the text that was being typed.
    click(6, ColTxPower); // the next click in the grid
    EXPECT_EQ(cell(3, ColRxFrequency), "");
}

TEST_F(ChannelWindowUseTest, TypingOnTheGridDoesNotMoveTheCurrentCell) {
    // Row 20's RX text and row 41's number both begin with "41", so the typed keys have cells to
    // jump to. The current cell must stay at row 2 all the same, while the Down key still moves
    // it.
    fillChannel(20, "410.00000");
    fillChannel(41, "441.00000");
    window->setCurrentCell(2, ColRxFrequency);
    QTest::keyClicks(grid, "41");
    EXPECT_EQ(window->currentRow(), 2);
    EXPECT_EQ(window->currentColumn(), int(ColRxFrequency));
    EXPECT_TRUE(editor->isHidden());
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(window->currentRow(), 3);
}

TEST_F(ChannelWindowUseTest, EveryTextTheEditorsWriteFitsItsColumn) {
    // `QTableView` makes its `sizeHintForColumn` override protected. Calling it through the public
    // `QAbstractItemView` declaration reaches that override.
    auto* view = static_cast<QAbstractItemView*>(grid); // the view's own measure of a column
    QStringList cutOff;
    for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c) {
        for (const QString& text : ChannelText::editableTexts(c)) {
            setCellText(codeplug(), 1, c, text); // row 1 is in view
            // View column c - 1 shows table column c.
            if (view->sizeHintForColumn(c - 1) > grid->columnWidth(c - 1))
                cutOff << text;
        }
    }
    // All cut-off texts are collected so one failure lists every one of them. Right elision
    // remains for texts no editor writes.
    EXPECT_EQ(cutOff, QStringList());
    EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
}

TEST_F(ChannelWindowUseTest, LongTextsFromAFileNeverWidenTheWindow) {
    // The window size of the first program is the reference. `start()` builds a new program, and
    // 300-character texts are set in the number, option and RX cells before the window opens
    // again.
    const QSize usual = window->size();
    start(); // a new program whose plan holds texts no editor writes
    ChannelTable table;
    setCellText(table, 1, ColNumber, QString(300, 'N'));
    setCellText(table, 1, ColOption, QString(300, 'x'));
    setCellText(table, 2, ColRxFrequency, QString(300, '4'));
    codeplug().setChannels(table);
    action("MDIEditCH")->trigger();
    EXPECT_EQ(frame->channelWindow()->size(), usual);
}

TEST_F(ChannelWindowUseTest, ChildWindowsAreToolWindowsOfTheFrame) {
    action("MDIEditOPT")->trigger();
    // Both the channel window and the options window must be `Qt::Tool` windows whose native
    // window is transient for the frame's window.
    for (QWidget* child :
         {static_cast<QWidget*>(window), static_cast<QWidget*>(frame->optionsWindow())}) {
        EXPECT_EQ(child->windowType(), Qt::Tool) << child->objectName().toStdString();
        ASSERT_NE(child->windowHandle(), nullptr);
        EXPECT_EQ(child->windowHandle()->transientParent(), frame->windowHandle());
    }
}

TEST_F(ChannelWindowUseTest, OptionsWindowIsPlacedOnceAndThenStaysWhereItWasPut) {
    OptionsWindow* optionsWindow = frame->optionsWindow();
    action("MDIEditOPT")->trigger();
    // On first opening, the options window's frame corner is 500 twips left of and above the
    // channel window's corner, with each axis converted separately by the frame.
    const QPoint offset(twipsToPixelsX(*frame, 500), twipsToPixelsY(*frame, 500));
    EXPECT_EQ(optionsWindow->frameGeometry().topLeft(), window->frameGeometry().topLeft() - offset);

    // After a move and a hide with OK, reopening keeps the chosen position instead of placing the
    // window again.
    const QPoint chosen = optionsWindow->pos() + QPoint(120, 80);
    optionsWindow->move(chosen);
    optionsWindow->findChild<QPushButton*>("CmdOK")->click();
    EXPECT_FALSE(optionsWindow->isVisible());
    action("MDIEditOPT")->trigger();
    EXPECT_EQ(optionsWindow->pos(), chosen);
}

} // namespace

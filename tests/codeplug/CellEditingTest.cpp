/*
 * Exercises cell editing in the channel window's grid through the fixture's helpers: the frequency
 * editor and its key filter, what a commit does to the row, the caution for frequencies outside
 * the band, the power and bandwidth toggles, the tone and option lists, and where the current cell
 * ends up. Several tests pin the order of steps: an open editor is committed before another cell
 * is clicked, before the rows are replaced, and before a save-like settle, and a modal caution box
 * must not make the commit run twice. Out-of-band messages are checked through the fixture's
 * prompt recorder, except in the test that shows real boxes.
 */
#include "ChannelWindowFixture.h"
#include "PlanText.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <functional>

namespace {

class CellEditingTest : public ChannelWindowFixture {};

// What typing a frequency into an empty row produces: the receive frequency is copied to transmit,
// there are no tones, power is High, bandwidth is 25KHz and the option is Off.
const QStringList NewChannel435 = {"435.02500", "None",  "435.02500", "None",
                                   "High",      "25KHz", "Off"};

// The row's seven channel columns, 1 to 7, as displayed text.
QStringList rowTexts(Codeplug& codeplug, int row) {
    QStringList texts;
    for (int c = 1; c <= 7; ++c)
        texts << cellText(codeplug, row, c);
    return texts;
}

TEST_F(CellEditingTest, FrequencyInEmptyRowFillsTheDefaults) {
    typeFrequency(3, ColRxFrequency, "435.025");
    EXPECT_EQ(rowTexts(codeplug(), 3), NewChannel435);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(prompts.messages().isEmpty()); // inside 400-470MHz
}

TEST_F(CellEditingTest, FrequencyInUsedRowChangesOnlyThatCell) {
    fillChannel(2, "435.02500");
    typeFrequency(2, ColRxFrequency, "446.00625");
    EXPECT_EQ(cell(2, ColRxFrequency), "446.00625");
    EXPECT_EQ(cell(2, ColTxFrequency), "435.02500");
    // The typed value is snapped: 435.003 comes back as 435.00000, not 435.00300.
    typeFrequency(2, ColTxFrequency, "435.003");
    EXPECT_EQ(cell(2, ColTxFrequency), "435.00000");
}

TEST_F(CellEditingTest, TypingReplacesTheWholeCellText) {
    fillChannel(1, "435.02500");
    click(1, ColRxFrequency);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "435.02500");
    EXPECT_EQ(editor->selectedText(), "435.02500");
    EXPECT_EQ(editor->geometry(), grid->visualRect(window->model()->indexOf(1, 1)));
}

// Only digits and the point get through, so "4a3b5c.-0+2" reaches the editor as "435.02", and the
// space commits it as 435.02000.
TEST_F(CellEditingTest, LettersNeverReachTheEditorAndSpaceCommits) {
    click(4, ColRxFrequency);
    QTest::keyClicks(editor, "4a3b5c.-0+2 ");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(cell(4, ColRxFrequency), "435.02000");
}

// Emptying the transmit cell clears only that cell; emptying the receive cell clears the whole
// channel.
TEST_F(CellEditingTest, EmptyTextClearsTheChannelOrOnlyTheTxCell) {
    fillChannel(5, "435.02500");
    fillChannel(6, "435.02500");
    click(5, ColTxFrequency);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(5, ColTxFrequency), "");
    EXPECT_EQ(cell(5, ColRxFrequency), "435.02500");
    EXPECT_EQ(cell(5, ColTxPower), "High");

    click(6, ColRxFrequency);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(rowTexts(codeplug(), 6), QStringList(7, QString()));
}

TEST_F(CellEditingTest, OutOfBandDrawsTheCautionButKeepsTheValue) {
    const struct {
        const char* typed;
        const char* text;
        bool caution;
    } cases[] = {{"400", "400.00000", false}, {"469.99375", "469.99375", false},
                 {"470", "470.00000", true},  {"399.99375", "399.99375", true},
                 {"50", "100.00000", true},   {"600", "550.00000", true}};
    // Each case uses its own row, so every frequency goes into a row that was empty.
    int row = 1;
    for (const auto& c : cases) {
        const qsizetype before = prompts.messages().size();
        typeFrequency(row, ColRxFrequency, c.typed);
        EXPECT_EQ(cell(row, ColRxFrequency), c.text) << c.typed;
        // The band is half open: 400 and 469.99375 pass quietly, while 470 and 399.99375 draw the
        // caution; 50 and 600 are held at 100.00000 and 550.00000 and are cautioned as well.
        ASSERT_EQ(prompts.messages().size() - before, c.caution ? 1 : 0) << c.typed;
        if (c.caution) {
            const MessageRequest& m = prompts.messages().last();
            EXPECT_EQ(m.caption, "Caution");
            EXPECT_EQ(m.text, "The frequency is out of range.");
            EXPECT_EQ(m.icon, QMessageBox::Warning);
        }
        ++row;
    }
}

// The caution as a real modal box over the channel window, which runs its own event loop and
// takes the focus while the commit is still under way; a timer answers it. The commit runs
// once: one box, the value written once, and the cell the user went to stays current.
TEST_F(CellEditingTest, RealCautionBoxDuringACommitIsShownOnceOverTheChannelWindow) {
    setMessageHandler({}); // real boxes; the recorder takes over again with the next test
    int boxes = 0;
    QTimer answerer;
    // Every 20 ms the timer looks for a modal message box, counts it, checks that it is parented
    // to the channel window, and closes it with OK.
    QObject::connect(&answerer, &QTimer::timeout, &answerer, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            EXPECT_EQ(box->text(), "The frequency is out of range.");
            EXPECT_EQ(box->parentWidget(), window);
            box->done(QMessageBox::Ok);
        }
    });
    answerer.start(20);
    int written = 0;
    fillChannel(5, "435.02500");
    // Counts only the change signals whose range covers row 5, so the value must be written
    // exactly once.
    QObject::connect(&codeplug(), &Codeplug::channelsChanged, &answerer,
                     [&](int first, int last) { written += first <= 5 && 5 <= last; });
    // Out of band, committed by a click on another cell.
    click(5, ColRxFrequency);
    QTest::keyClicks(editor, "480");
    // The click on another cell commits "480" while the box runs its own event loop.
    click(9, ColTxPower);
    answerer.stop();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(cell(5, ColRxFrequency), "480.00000");
    EXPECT_EQ(written, 1);
    EXPECT_FALSE(editor->isVisible());
    // The box took the focus, yet the cell that was clicked is still the current one.
    EXPECT_EQ(grid->currentIndex(), window->model()->indexOf(9, ColTxPower));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// The limits come from the band text: 435 falls outside 1240-1300MHz and is cautioned once.
TEST_F(CellEditingTest, BandWithOtherDigitCountsUsesItsOwnLimits) {
    frame->session().setBand("1240-1300MHz", BandSource::DataFile);
    typeFrequency(1, ColRxFrequency, "435");
    EXPECT_EQ(prompts.messages().size(), 1);
    // A band text with no limits in it checks nothing: no second message, and 435 is kept.
    frame->session().setBand("no limits here", BandSource::Program);
    typeFrequency(2, ColRxFrequency, "435");
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(cell(2, ColRxFrequency), "435.00000");
}

TEST_F(CellEditingTest, EscLeavesTheCellAsItWasButReformatsIt) {
    fillChannel(7, "146.52");
    click(7, ColRxFrequency);
    QTest::keyClicks(editor, "440");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(cell(7, ColRxFrequency), "146.52000");
    EXPECT_EQ(prompts.messages().size(), 1); // 146.52 lies outside 400-470MHz
}

TEST_F(CellEditingTest, PastedTextThatIsNoNumberLeavesTheCell) {
    fillChannel(8, "435.02500");
    // The current cell is moved away first; the click then makes row 8 current before the paste.
    window->setCurrentCell(1, ColOption);
    click(8, ColRxFrequency);
    editor->setText("1.2.3"); // as a paste would, past the key filter
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(8, ColRxFrequency), "435.02500");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(window->currentRow(), 8);
    EXPECT_EQ(window->currentColumn(), ColRxFrequency);
}

TEST_F(CellEditingTest, ACommitReturnsToTheCurrentCellUnlessTheTextIsNoNumber) {
    // The current cell moves away while the editor is open; the commit runs when the plan is
    // taken as a whole (as a save does).
    const struct {
        const char* typed;
        const char* cellAfter;
        int currentRow;
        int currentColumn;
    } cases[] = {{"446.5", "446.50000", 1, ColOption}, {"1.2.3", "435.02500", 8, ColRxFrequency}};
    for (const auto& c : cases) {
        fillChannel(8, "435.02500");
        click(8, ColRxFrequency);
        ASSERT_TRUE(editor->isVisible());
        editor->setText(c.typed); // as a paste would, past the key filter
        window->setCurrentCell(1, ColOption);
        // Settling the plan commits the open editor, as a save does. A number is written and the
        // current cell stays where it was moved, (1, Option); text that is no number leaves the
        // cell unchanged and returns the current cell to (8, Rx).
        codeplug().settle();
        EXPECT_FALSE(window->isEditing()) << c.typed;
        EXPECT_EQ(cell(8, ColRxFrequency), c.cellAfter) << c.typed;
        EXPECT_EQ(window->currentRow(), c.currentRow) << c.typed;
        EXPECT_EQ(window->currentColumn(), c.currentColumn) << c.typed;
    }
}

TEST_F(CellEditingTest, ReplacingTheRowsCommitsTheOpenEditorFirst) {
    // What was typed lands in the plan it was typed into, never in the one that replaces it.
    ChannelTable replacement;
    setCellText(replacement, 9, ColRxFrequency, "440.00000");
    const std::function<void()> replacements[] = {[&] { codeplug().setChannels(replacement); },
                                                  [&] { codeplug().clearChannels(); }};
    for (const auto& replace : replacements) {
        bool committedBefore = false;
        QObject watcher;
        // Set only when a change to row 9 arrives while the typed value is in place, which is
        // before the replacement removes it.
        QObject::connect(&codeplug(), &Codeplug::channelsChanged, &watcher, [&](int first, int) {
            if (first == 9 && cell(9, ColRxFrequency) == "146.52000")
                committedBefore = true;
        });
        click(9, ColRxFrequency);
        QTest::keyClicks(editor, "146.52");
        replace();
        EXPECT_TRUE(committedBefore);
        EXPECT_FALSE(window->isEditing());
        // The later click must find no editor left over from the old plan to commit.
        click(10, ColTxPower); // the next click in the grid leaves the new plan alone
        EXPECT_NE(cell(9, ColRxFrequency), "146.52000");
    }
}

TEST_F(CellEditingTest, ClickingAnotherCellCommitsTheOpenEditorFirst) {
    click(9, ColRxFrequency);
    QTest::keyClicks(editor, "146.52");
    // The editor reopens on the clicked cell, so it is still shown, now on row 10.
    click(10, ColRxFrequency);
    EXPECT_EQ(cell(9, ColRxFrequency), "146.52000");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(window->currentRow(), 10);
}

TEST_F(CellEditingTest, ColumnsTwoToSevenOfAnEmptyChannelDoNotOpen) {
    // In a channel with no frequency, clicks on the tone, power, bandwidth and option columns open
    // nothing and write nothing.
    for (int c = ColDecodeTone; c <= ColOption; ++c) {
        click(11, c);
        EXPECT_FALSE(window->isEditing()) << c;
        EXPECT_EQ(cell(11, c), "") << c;
    }
}

TEST_F(CellEditingTest, PowerAndBandwidthToggleOnClickEnterAndSpace) {
    fillChannel(12, "435.02500");
    click(12, ColTxPower);
    EXPECT_EQ(cell(12, ColTxPower), "Low");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(cell(12, ColTxPower), "High");
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(cell(12, ColTxPower), "Low");
    click(12, ColBandwidth);
    EXPECT_EQ(cell(12, ColBandwidth), "12.5KHz");
    click(12, ColBandwidth);
    EXPECT_EQ(cell(12, ColBandwidth), "25KHz");
    // An empty power cell toggles to High.
    setCellText(codeplug(), 12, ColTxPower, "");
    click(12, ColTxPower);
    EXPECT_EQ(cell(12, ColTxPower), "High");
}

TEST_F(CellEditingTest, DoubleClickTogglesOnce) {
    fillChannel(14, "435.02500");
    const QModelIndex index = window->model()->indexOf(14, ColTxPower);
    // Through the window system, so that the full press-release-press-release arrives.
    const QPoint at = grid->viewport()->mapTo(window, grid->visualRect(index).center());
    // Press, release, press and release arrive as one double click, and power goes from High to
    // Low just once.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(cell(14, ColTxPower), "Low");
}

TEST_F(CellEditingTest, ToneAndOptionListsCommitTheirChoice) {
    fillChannel(13, "435.02500");
    click(13, ColDecodeTone);
    ASSERT_TRUE(tones->isVisible());
    EXPECT_EQ(tones->currentText(), "None");
    tones->setCurrentIndex(tones->findText("D023I"));
    QTest::keyClick(tones, Qt::Key_Return);
    EXPECT_FALSE(tones->isVisible());
    EXPECT_EQ(cell(13, ColDecodeTone), "D023I");

    click(13, ColOption);
    ASSERT_TRUE(options->isVisible());
    QTest::keyClick(options, Qt::Key_Down); // the list's own keys move the choice
    QTest::keyClick(options, Qt::Key_Space);
    EXPECT_EQ(cell(13, ColOption), "Compand");

    click(13, ColEncodeTone);
    tones->setCurrentIndex(tones->findText("67.0"));
    // Escape closes the list without writing, so the encode tone stays None.
    QTest::keyClick(tones, Qt::Key_Escape);
    EXPECT_EQ(cell(13, ColEncodeTone), "None");
}

// The tone list drops down 16 tones at a time under every style the program may run with.
TEST_F(CellEditingTest, ToneListShowsSixteenTonesAtATimeUnderEveryStyle) {
    const QString usual = QApplication::style()->name();
    // Puts the usual style back when the test ends, even when a failed ASSERT returns early from
    // the loop.
    struct RestoreStyle {
        QString name;
        ~RestoreStyle() { QApplication::setStyle(name); }
    } restore{usual};
    // The usual style is tried first; the others follow once each, compared without case.
    QStringList styles = {usual};
    for (const QString& name : QStyleFactory::keys()) {
        if (name.compare(usual, Qt::CaseInsensitive) != 0)
            styles << name;
    }
    fillChannel(13, "435.02500");
    for (const QString& name : styles) {
        SCOPED_TRACE(name.toStdString());
        if (name != usual)
            QApplication::setStyle(name);
        click(13, ColDecodeTone);
        ASSERT_TRUE(tones->isVisible());
        tones->showPopup();
        // The drop-down's height, as the list computed it to show it.
        const QAbstractItemView* list = tones->view();
        const int rowHeight = list->sizeHintForRow(0);
        ASSERT_GT(rowHeight, 0);
        const int height = list->window()->height();
        EXPECT_GE(height, 16 * rowHeight);
        // Between 16 and 17 rows: the popup's frame and margins may add less than one row more.
        EXPECT_LT(height, 17 * rowHeight);
        tones->hidePopup();
        QTest::keyClick(tones, Qt::Key_Escape);
    }
}

TEST_F(CellEditingTest, ArrowKeysMoveTheCurrentCell) {
    window->setCurrentCell(1, ColRxFrequency);
    QTest::keyClick(grid, Qt::Key_Down);
    // Down then Right moves from (1, Rx) to (2, decode tone), and no editor opens.
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(window->currentRow(), 2);
    EXPECT_EQ(window->currentColumn(), ColDecodeTone);
    EXPECT_FALSE(window->isEditing());
}

} // namespace

/*
 * Exercises the channel window's CH Up, CH Dn and CH Del buttons. It covers the exchange with the
 * row above or below, the selection following the moved row, the edges at rows 16, 17 and 80,
 * clearing a row, the button layout, committing an open editor before a move, and Alt+D cycling.
 * press clicks a button found by object name, and mark fills a channel with a frequency.
 */
#include "ChannelWindowFixture.h"

#include <QPushButton>

namespace {

class RowCommandsTest : public ChannelWindowFixture {
protected:
    void press(const char* button) { window->findChild<QPushButton*>(button)->click(); }
    void mark(int row, const QString& frequency) { fillChannel(row, frequency); }
};

TEST_F(RowCommandsTest, UpExchangesWithTheRowAboveAndTheSelectionFollows) {
    mark(5, "435.00500");
    mark(4, "146.52000");
    // The selection is on row 5, in a column other than the frequency column, to show the column
    // is kept after the move.
    window->setCurrentCell(5, ColTxPower);
    press("Cmd1UP");
    EXPECT_EQ(cell(4, ColRxFrequency), "435.00500");
    EXPECT_EQ(cell(5, ColRxFrequency), "146.52000");
    // The number column stays with its position; only the contents move.
    EXPECT_EQ(cell(4, ColNumber), "04");
    EXPECT_EQ(cell(5, ColNumber), "05");
    EXPECT_EQ(window->currentRow(), 4);
    EXPECT_EQ(window->currentColumn(), ColTxPower);
}

TEST_F(RowCommandsTest, DownExchangesWithTheRowBelowExceptOnRows16And80) {
    const struct {
        int row;
        bool moves;
    } cases[] = {{1, true}, {15, true}, {16, false}, {17, true}, {79, true}, {80, false}};
    for (const auto& c : cases) {
        codeplug().clearChannels();
        mark(c.row, "435.02500");
        window->setCurrentCell(c.row, ColRxFrequency);
        press("Cmd1Down");
        const int expected = c.moves ? c.row + 1 : c.row;
        EXPECT_EQ(cell(expected, ColRxFrequency), "435.02500") << c.row;
        EXPECT_EQ(window->currentRow(), expected) << c.row;
        if (c.moves) {
            // Checked only when the row moved; otherwise the source row is the expected row.
            EXPECT_EQ(cell(c.row, ColRxFrequency), "") << c.row;
        }
    }
}

TEST_F(RowCommandsTest, UpOnRowOneAndOnRow17) {
    mark(1, "435.02500");
    window->setCurrentCell(1, ColRxFrequency);
    // Up on row 1 leaves it in place. Up on row 17 does reach row 16, unlike Down on row 16.
    press("Cmd1UP");
    EXPECT_EQ(cell(1, ColRxFrequency), "435.02500");
    EXPECT_EQ(window->currentRow(), 1);

    mark(17, "146.52000");
    window->setCurrentCell(17, ColRxFrequency);
    press("Cmd1UP");
    EXPECT_EQ(cell(16, ColRxFrequency), "146.52000");
    EXPECT_EQ(cell(17, ColRxFrequency), "");
}

TEST_F(RowCommandsTest, DeleteEmptiesAllSevenCells) {
    mark(9, "435.02500");
    window->setCurrentCell(9, ColOption);
    press("Cmd1Canel");
    // Columns 1 to 7 are emptied, while the number column keeps "09".
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(cell(9, c), "") << c;
    EXPECT_EQ(cell(9, ColNumber), "09");
    press("Cmd1Canel"); // on an empty channel: stays empty
    EXPECT_EQ(cell(9, ColRxFrequency), "");
}

TEST_F(RowCommandsTest, ButtonsSitBelowTheGridWithDeleteAlignedRight) {
    auto* up = window->findChild<QPushButton*>("Cmd1UP");
    auto* down = window->findChild<QPushButton*>("Cmd1Down");
    auto* del = window->findChild<QPushButton*>("Cmd1Canel");
    EXPECT_EQ(up->text(), "CH &Up");
    EXPECT_EQ(down->text(), "CH &Dn");
    EXPECT_EQ(del->text(), "CH &Del");
    // The right edge of CH Del lines up with the grid's right edge, and the three buttons are
    // evenly spaced.
    EXPECT_EQ(del->geometry().right(), grid->geometry().right());
    EXPECT_EQ(down->x() - up->x(), del->x() - down->x());
    EXPECT_GT(up->y(), grid->geometry().bottom());
    EXPECT_EQ(up->y(), del->y());
}

TEST_F(RowCommandsTest, OpenEditorCommitsBeforeARowMoves) {
    click(3, ColRxFrequency);
    // "435.025" typed in row 3's open editor is committed as "435.02500" before the row moves down
    // to 4.
    QTest::keyClicks(editor, "435.025");
    press("Cmd1Down");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(cell(4, ColRxFrequency), "435.02500");
    EXPECT_EQ(cell(3, ColRxFrequency), "");
}

// "CH &Dn" and "CH &Del" share the mnemonic D, so Alt+D only moves focus between them, and Space
// presses the focused one. A mouse click presses a button and leaves focus on the grid.
TEST_F(RowCommandsTest, AltDMovesBetweenTheTwoButtonsItNamesAndSpacePressesTheOneChosen) {
    mark(3, "435.02500");
    mark(4, "146.52000");
    window->setCurrentCell(3, ColTxPower);
    auto* down = window->findChild<QPushButton*>("Cmd1Down");
    auto* del = window->findChild<QPushButton*>("Cmd1Canel");
    const auto altD = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    };
    altD();
    EXPECT_EQ(QApplication::focusWidget(), down);
    altD();
    EXPECT_EQ(QApplication::focusWidget(), del);
    altD();
    EXPECT_EQ(QApplication::focusWidget(), down);
    EXPECT_EQ(cell(3, ColRxFrequency), "435.02500") << "choosing a button only moves the focus";
    EXPECT_EQ(cell(4, ColRxFrequency), "146.52000");

    // After three presses focus was on CH Dn; this one moves it to CH Del, and Space then clears
    // row 3.
    altD();
    QTest::keyClick(del, Qt::Key_Space);
    EXPECT_EQ(cell(3, ColRxFrequency), "");
    EXPECT_EQ(cell(4, ColRxFrequency), "146.52000");

    // A click presses a button and leaves the focus on the grid.
    grid->setFocus();
    mark(3, "435.00500");
    window->setCurrentCell(3, ColTxPower);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(cell(4, ColRxFrequency), "435.00500");
    // Row 3 now holds row 4's old frequency, since the two were exchanged.
    EXPECT_EQ(cell(3, ColRxFrequency), "146.52000");
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

} // namespace

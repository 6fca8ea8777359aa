/*
 * Drives copy, cut and paste of channel rows through the channel window and the real system
 * clipboard. SetUp fills rows 1 to 6 with distinct frequencies and gives rows 3 to 5 differing
 * tones, width and option, so pasted rows can be told apart. Copy must put the same bytes that
 * ChannelCsv::write produces on the clipboard, in plain text, text/csv and tab-separated forms.
 * Paste must place lines in file order from the current row and stop at channel 80. Text without a
 * header is tested as a single value typed into the current cell, and an open cell editor must
 * block all three commands.
 */
#include "ChannelWindowFixture.h"
#include "PlanText.h"
#include "datafile/ChannelCsv.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>

namespace {

// The channel window's rows through Edit > Copy, Cut and Paste and the system clipboard.
class ClipboardCommandsTest : public ChannelWindowFixture {
protected:
    void SetUp() override {
        ChannelWindowFixture::SetUp();
        // Row n gets 44n.12500, so row 1 is 441.12500 and row 2 is 442.12500, values later tests
        // check.
        for (int row = 1; row <= 6; ++row)
            fillChannel(row, QStringLiteral("44%1.12500").arg(row));
        setCellText(codeplug(), 4, ColEncodeTone, "88.5");
        setCellText(codeplug(), 4, ColDecodeTone, "D023I");
        setCellText(codeplug(), 5, ColTxFrequency, "449.00000");
        setCellText(codeplug(), 5, ColBandwidth, "12.5KHz");
        setCellText(codeplug(), 3, ColOption, "Scramble");
        // Each test starts with an empty clipboard, so no text from an earlier test can be pasted.
        QGuiApplication::clipboard()->clear();
    }

    // Clicks the middle of a row's number in the vertical header, where channel n is header
    // section n - 1. scrollTo comes first so the section is in the viewport and its position gives
    // a point on it. Shift extends the selection and Ctrl adds a single row, as the tests below
    // rely on.
    void clickRowNumber(int row, Qt::KeyboardModifiers modifiers = {}) {
        QHeaderView* numbers = grid->verticalHeader();
        grid->scrollTo(window->model()->indexOf(row, ColRxFrequency));
        const int y = numbers->sectionViewportPosition(row - 1) + numbers->sectionSize(row - 1) / 2;
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, modifiers,
                          QPoint(numbers->width() / 2, y));
    }

    void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }

    // Triggers the action looked up by item, as choosing it from the menu would.
    void run(const char* item) { action(item)->trigger(); }
};

TEST_F(ClipboardCommandsTest, RowsCopiedAsCsvPasteIntoAnotherRowAsEqualRows) {
    clickRowNumber(3);
    clickRowNumber(5, Qt::ShiftModifier);
    EXPECT_EQ(window->selectedRows(), QList<int>({3, 4, 5}));
    EXPECT_FALSE(window->isEditing());
    run("MDIEditCopy");

    // The clipboard must equal a write of a table holding only rows 3 to 5 at their own rows, so
    // the copied lines keep locations 3, 4 and 5.
    ChannelTable expected;
    for (int row = 3; row <= 5; ++row)
        expected.setChannel(row, codeplug().channels().channel(row));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text().toUtf8(), ChannelCsv::write(expected).bytes);
    EXPECT_TRUE(data->text().startsWith(ChannelCsv::header().join(',') + "\r\n"));
    // Both the tab-separated form and the CSV forms hold the same rows.
    EXPECT_EQ(data->data("text/tab-separated-values"),
              ChannelCsv::write(expected, QLatin1Char('\t')).bytes);
    EXPECT_EQ(data->data("text/csv"), data->text().toUtf8());

    // Paste ignores the current column and the copied locations. The three lines fill rows 20, 21
    // and 22 in order, row 23 stays unused, and a single undo takes all three back.
    window->setCurrentCell(20, ColTxPower);
    run("MDIEditPaste");
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codeplug().channels().channel(20 + i), codeplug().channels().channel(3 + i)) << i;
    EXPECT_FALSE(codeplug().channels().isInUse(23));
    EXPECT_EQ(action("MDIEditUndo")->text(), "&Undo Paste");
    run("MDIEditUndo");
    EXPECT_FALSE(codeplug().channels().isInUse(20));
}

TEST_F(ClipboardCommandsTest, TabSeparatedTextPastesLikeCsvAndCtrlKeysWork) {
    ChannelTable rows;
    // The copied channel sits at location 9 yet must land in row 30, the current row.
    rows.setChannel(9, codeplug().channels().channel(4));
    setClipboardText(QString::fromUtf8(ChannelCsv::write(rows, QLatin1Char('\t')).bytes));
    window->setCurrentCell(30, ColRxFrequency);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(codeplug().channels().channel(30), codeplug().channels().channel(4));
    // Ctrl+C on a single cell copies its row.
    window->setCurrentCell(30, ColOption);
    grid->selectionModel()->clearSelection();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // The line carries the name CH30 that export gives row 30, showing that row 30 itself was
    // copied.
    EXPECT_TRUE(clipboardText().contains(",CH30,"));
}

TEST_F(ClipboardCommandsTest, CutEmptiesTheRowsAsOneStep) {
    // Ctrl picks rows 2 and 4 without 3, so the cut must leave row 3 in use. Undo restores both
    // rows, tones included.
    clickRowNumber(2);
    clickRowNumber(4, Qt::ControlModifier);
    run("MDIEditCut");
    EXPECT_FALSE(codeplug().channels().isInUse(2));
    EXPECT_TRUE(codeplug().channels().isInUse(3));
    EXPECT_FALSE(codeplug().channels().isInUse(4));
    EXPECT_TRUE(clipboardText().contains(",CH02,"));
    EXPECT_TRUE(clipboardText().contains(",CH04,"));
    EXPECT_EQ(action("MDIEditUndo")->text(), "&Undo Cut");
    run("MDIEditUndo");
    EXPECT_EQ(cell(4, ColEncodeTone), "88.5");
    EXPECT_EQ(cell(2, ColRxFrequency), "442.12500");
}

TEST_F(ClipboardCommandsTest, APastedListWithABadLineSaysWhichAndWhy) {
    // As the common programmer copies rows: its own locations, a line this radio cannot hold.
    setClipboardText("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                     "DtcsPolarity,Mode,TStep,Skip,Comment\n"
                     "101,A,446.006250,,0.000000,,88.5,88.5,023,NN,FM,6.25,,\n"
                     "102,B,1296.000000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,\n"
                     "103,C,446.018750,,0.000000,Tone,100.0,88.5,023,NN,NFM,6.25,,\n");
    window->setCurrentCell(40, ColRxFrequency);
    run("MDIEditPaste");
    EXPECT_EQ(cell(40, ColRxFrequency), "446.00625");
    EXPECT_EQ(cell(41, ColRxFrequency), "446.01875");
    EXPECT_EQ(cell(41, ColEncodeTone), "100.0");
    EXPECT_EQ(cell(41, ColBandwidth), "12.5KHz");
    EXPECT_FALSE(codeplug().channels().isInUse(42));
    // One report covers the whole paste, parented to the window, and names the dropped line by its
    // location.
    ASSERT_EQ(prompts.messages().size(), 1);
    const MessageRequest& report = prompts.messages().first();
    EXPECT_EQ(report.caption, "Paste");
    EXPECT_EQ(report.text, "2 channels pasted; 1 line left out");
    EXPECT_TRUE(report.detailedText.contains("Location 102: "))
        << report.detailedText.toStdString();
    EXPECT_EQ(prompts.parents().first(), window);
}

TEST_F(ClipboardCommandsTest, APasteStopsAtChannelEightyAndSaysHowManyDidNotFit) {
    clickRowNumber(1);
    clickRowNumber(5, Qt::ShiftModifier);
    run("MDIEditCopy");
    window->setCurrentCell(78, ColRxFrequency);
    run("MDIEditPaste");
    // Rows 1 to 5 pasted at 78 fill 78, 79 and 80; the other two are only counted in the report.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codeplug().channels().channel(78 + i), codeplug().channels().channel(1 + i)) << i;
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first().text, "3 channels pasted; 2 did not fit below channel 80");
}

TEST_F(ClipboardCommandsTest, AHugeListPlacesWhatFitsAndCountsTheRest) {
    QByteArray text = "Location,Frequency\n";
    for (int i = 0; i < 5000; ++i)
        text += QByteArray::number(i) + ",446.00625\n";
    setClipboardText(QString::fromUtf8(text));
    window->setCurrentCell(71, ColRxFrequency);
    run("MDIEditPaste");
    // 5000 lines from row 71 fill rows 71 to 80, which is 10 rows, leaving 4,990 counted. The
    // lines' own locations, 0 to 4999, play no part.
    EXPECT_EQ(cell(80, ColRxFrequency), "446.00625");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first().text,
              "10 channels pasted; 4,990 did not fit below channel 80");

    // Text beyond any channel list's size is refused whole, not typed into a cell.
    setClipboardText(QString(ChannelCsv::MaxFileSize + 1, QLatin1Char('4')));
    window->setCurrentCell(60, ColRxFrequency);
    run("MDIEditPaste");
    // The refusal adds one message with the Paste caption and leaves row 60 empty.
    EXPECT_EQ(cell(60, ColRxFrequency), "");
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().last().caption, "Paste");
}

// One paste of text without a header: the clipboard text, the cell it goes into, and that cell's
// text afterwards.
struct SingleValue {
    const char* text;
    int row;
    int column;
    const char* expected; // the cell afterwards
};

TEST_F(ClipboardCommandsTest, TextWithoutAHeaderGoesIntoTheCurrentCellAsTypingWould) {
    const SingleValue cases[] = {
        {"445.5", 30, ColRxFrequency, "445.50000"}, // a new channel, snapped, with defaults
        {" 446.0031 MHz\n", 1, ColRxFrequency, "446.00000"}, // only what the editor takes
        {"hello", 2, ColRxFrequency, "442.12500"},           // no digits: the cell stays
        {"d023n", 1, ColDecodeTone, "D023N"},                // an item of the tone list
        {"77.7", 1, ColEncodeTone, "None"},                  // no such tone: the cell stays
        {"Compand", 2, ColOption, "Compand"},
        {"low", 3, ColTxPower, "Low"},
        {"wide", 3, ColBandwidth, "25KHz"}, // not one of its texts
        {"446.1", 50, ColTxFrequency, ""},  // no channel there: nothing opens
    };
    // Clearing the selection makes the current cell the only target, and no paste may leave a cell
    // editor open.
    for (const SingleValue& c : cases) {
        SCOPED_TRACE(c.text);
        setClipboardText(c.text);
        window->setCurrentCell(c.row, c.column);
        grid->selectionModel()->clearSelection();
        run("MDIEditPaste");
        EXPECT_FALSE(window->isEditing());
        EXPECT_EQ(cell(c.row, c.column), c.expected);
    }
    // Row 30 was opened by pasting a frequency, so its power took the default High.
    EXPECT_EQ(cell(30, ColTxPower), "High");
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    // A frequency outside the band warns as typing it does.
    setClipboardText("150");
    window->setCurrentCell(31, ColRxFrequency);
    run("MDIEditPaste");
    // Unlike the rejected cases above, this value is still taken; typing's warning is added on
    // top.
    EXPECT_EQ(cell(31, ColRxFrequency), "150.00000");
    EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(ClipboardCommandsTest, NothingHappensWhileACellEditorIsOpen) {
    // With an editor open on row 1, Copy, Cut and Paste must change neither the clipboard, the
    // typed text nor the stored cell, and must leave nothing to undo.
    setClipboardText("untouched");
    click(1, ColRxFrequency);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "4");
    run("MDIEditCopy");
    run("MDIEditCut");
    run("MDIEditPaste");
    EXPECT_EQ(clipboardText(), "untouched");
    EXPECT_EQ(editor->text(), "4");
    EXPECT_EQ(cell(1, ColRxFrequency), "441.12500");
    EXPECT_FALSE(action("MDIEditUndo")->isEnabled());
}

} // namespace

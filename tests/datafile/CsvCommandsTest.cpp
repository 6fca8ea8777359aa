/*
 * Tests Import CSV and Export CSV as menu commands of the channel window, using files in a
 * temporary folder and the recorded prompts. run queues a path as the file dialog's answer before
 * triggering a command. prompts.answer queues the reply to the next question, so each test sets
 * these up before the action that asks. The checks cover the replace question, the summaries and
 * detail lists of lines left out or noted, and errors that leave the plan unchanged. They also
 * check that real message boxes holding those lists fit on the screen.
 */
#include "ChannelWindowFixture.h"
#include "PlanText.h"
#include "datafile/ChannelCsv.h"
#include "datafile/gui/DataFileMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

class CsvCommandsTest : public ChannelWindowFixture {
protected:
    QString file(const char* name) const { return QDir(temp.dir()).filePath(name); }

    // The path is queued first because the command asks for its file while it runs.
    void run(const char* item, const QString& path) {
        prompts.choose(path);
        action(item)->trigger();
    }

    // Writes bytes as the whole file, replacing any earlier content.
    void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(CsvCommandsTest, ExportThenImportBringsTheChannelsBackAndKeepsTheOptions) {
    fillChannel(1, "446.52000");
    setCellText(codeplug(), 1, ColEncodeTone, "88.5");
    fillChannel(12, "446.00625");
    setCellText(codeplug(), 12, ColOption, "Scramble");
    const ChannelTable before = codeplug().channels();

    // Export asks only for a save path with the CSV filter, and shows no message when every
    // channel can be written.
    run("MDIFileExportCsv", file("plan.csv"));
    EXPECT_TRUE(prompts.messages().isEmpty());
    ASSERT_EQ(prompts.fileRequests().size(), 1);
    EXPECT_EQ(prompts.fileRequests().first().mode, FileRequest::Mode::Save);
    EXPECT_EQ(prompts.fileRequests().first().filter, "CSV File(*.csv)");

    // The first Ok answers the question New asks; the second answers the import's replace
    // question, which makes two messages in all.
    prompts.answer(QMessageBox::Ok);
    action("MDIFileNew")->trigger();
    // Squelch is set after New, so the test can show that an import replaces channels and leaves
    // features alone.
    codeplug().setFeature(Feature::Squelch, 7);
    prompts.answer(QMessageBox::Ok);
    run("MDIFileImportCsv", file("plan.csv"));
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().last().text,
              "All channels will be replaced by the file's channels.");
    // Every cell of every channel, empty rows included, must match the plan as it was before New.
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c)
            ASSERT_EQ(cell(row, c), cellText(before, row, c)) << row << "," << c;
    }
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 7);
}

TEST_F(CsvCommandsTest, LinesTheRadioCannotHoldAreListedInOneMessage) {
    // Location 81 has no row, and 118.1 with AM is not a mode this radio takes. Both are listed in
    // file order after the replace question, and location 1 is still imported.
    put(file("mixed.csv"), "Location,Frequency,Mode\n1,446.52,FM\n81,146.52,FM\n2,118.1,AM\n");
    prompts.answer(QMessageBox::Ok);
    run("MDIFileImportCsv", file("mixed.csv"));
    ASSERT_EQ(prompts.messages().size(), 2);
    const MessageRequest& list = prompts.messages().last();
    EXPECT_EQ(list.caption, "Import CSV");
    EXPECT_EQ(list.text, "1 channel imported; 2 lines left out");
    EXPECT_EQ(list.detailedText, "These lines were not imported:\n"
                                 "Location 81: location outside 1..80\n"
                                 "Location 2: mode AM is not FM or NFM");
    EXPECT_EQ(cell(1, ColRxFrequency), "446.52000");
}

// The list shows file text as the tool does: control characters escaped, long fields cut.
TEST_F(CsvCommandsTest, FileTextInTheListIsEscapedAndCutShort) {
    // The location field holds a control character and the mode field 1000 letters. The list must
    // show the control byte escaped as text and cut the mode to ShownFieldLength letters plus an
    // ellipsis.
    put(file("odd.csv"), "Location,Frequency,Mode\n1,446.52,FM\n81\x1b[2J,146.52,FM\n2,118.1," +
                             QByteArray(1000, 'A') + "\n");
    prompts.answer(QMessageBox::Ok);
    run("MDIFileImportCsv", file("odd.csv"));
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().last().detailedText,
              "These lines were not imported:\n"
              "Location 81\\x1B[2J: location outside 1..80\n"
              "Location 2: mode " +
                  QString(ChannelCsv::ShownFieldLength, 'A') + QChar(0x2026) + " is not FM or NFM");
}

TEST_F(CsvCommandsTest, AFileOfManyUselessLinesListsTheFirstHundredAndCountsTheRest) {
    // One good line, then 2500 lines at location 99. The detail holds a heading, 100 listed lines
    // and one count line for the other 2,400.
    QByteArray bytes = "Location,Frequency\n1,446.52\n";
    for (int i = 0; i < 2500; ++i)
        bytes += "99,146.52\n";
    put(file("many.csv"), bytes);
    prompts.answer(QMessageBox::Ok);
    run("MDIFileImportCsv", file("many.csv"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the busy pointer is gone again
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().last().text, "1 channel imported; 2,500 lines left out");
    const QStringList lines = prompts.messages().last().detailedText.split('\n');
    ASSERT_EQ(lines.size(), 1 + ChannelCsv::ListedSkippedLines + 1);
    EXPECT_EQ(lines.at(1), "Location 99: location outside 1..80");
    EXPECT_EQ(lines.last(), "... and 2,400 more lines left out");
    EXPECT_EQ(cell(1, ColRxFrequency), "446.52000");
}

TEST_F(CsvCommandsTest, ChannelsWithAnAssumedOffsetOrOutsideTheBandAreListedAndKept) {
    // Notes differ from skips: a noted channel is still imported. Location 1 has duplex + but no
    // Offset column, so 0.6 MHz is assumed, giving 446.60000. 146.52 lies outside 400-470 MHz and
    // is kept, and 435.00 needs no note.
    put(file("notes.csv"), "Location,Frequency,Duplex\n"
                           "1,446.00,+\n"
                           "2,146.52,\n"
                           "3,435.00,\n");
    prompts.answer(QMessageBox::Ok);
    run("MDIFileImportCsv", file("notes.csv"));
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().last().caption, "Import CSV");
    EXPECT_EQ(prompts.messages().last().text, "3 channels imported; 2 channels with a note");
    EXPECT_EQ(prompts.messages().last().detailedText,
              "These channels were imported with a note:\n"
              "Location 1: imported with an assumed offset of 0.6 MHz\n"
              "Location 2: outside the band 400-470MHz");
    EXPECT_EQ(cell(1, ColTxFrequency), "446.60000");
    EXPECT_EQ(cell(2, ColRxFrequency), "146.52000");
    EXPECT_EQ(cell(3, ColRxFrequency), "435.00000");
}

TEST_F(CsvCommandsTest, AFileThatIsNoChannelListChangesNothing) {
    fillChannel(3, "435.00000");
    // Three ways to fail: a table with unknown columns, a path with no file, and a file larger
    // than MaxFileSize. Each shows only an Error message beginning with the path, and row 3 stays.
    put(file("notes.csv"), "just,some,notes\n1,2,3\n");
    put(file("huge.csv"), "Location,Frequency\n" + QByteArray(ChannelCsv::MaxFileSize, '\n'));
    for (const QString& path : {file("notes.csv"), file("missing.csv"), file("huge.csv")}) {
        const qsizetype seen = prompts.messages().size();
        run("MDIFileImportCsv", path);
        ASSERT_EQ(prompts.messages().size(), seen + 1); // no question, only the error
        EXPECT_EQ(prompts.messages().last().caption, "Error");
        EXPECT_TRUE(prompts.messages().last().text.startsWith(path + "，"));
    }
    EXPECT_EQ(cell(3, ColRxFrequency), "435.00000");
}

TEST_F(CsvCommandsTest, AFileOrAPlanThatGivesNothingChangesAndWritesNothing) {
    // A file of which no line fits: no question, the plan stays.
    fillChannel(3, "435.00000");
    put(file("useless.csv"), "Location,Frequency\n99,146.52\n");
    run("MDIFileImportCsv", file("useless.csv"));
    // No question is asked: first comes an error saying nothing was imported, then the list of
    // lines left out.
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages().first().caption, "Error");
    EXPECT_EQ(prompts.messages().first().text,
              file("useless.csv") + "，Nothing imported: no line of the file holds a channel "
                                    "this radio can hold");
    EXPECT_EQ(prompts.messages().last().text, "0 channels imported; 1 line left out");
    EXPECT_EQ(prompts.messages().last().detailedText,
              "These lines were not imported:\nLocation 99: location outside 1..80");
    EXPECT_EQ(cell(3, ColRxFrequency), "435.00000");

    // A plan without channels writes no file.
    prompts.answer(QMessageBox::Ok);
    action("MDIFileNew")->trigger();
    run("MDIFileExportCsv", file("empty.csv"));
    // New's question and the export error bring the count to four, and the file is never created.
    ASSERT_EQ(prompts.messages().size(), 4);
    EXPECT_EQ(prompts.messages().last().text,
              file("empty.csv") + "，Nothing exported: the plan holds no channel the file could "
                                  "take");
    EXPECT_FALSE(QFile::exists(file("empty.csv")));
}

TEST_F(CsvCommandsTest, CancellingTheQuestionKeepsThePlan) {
    fillChannel(3, "435.00000");
    put(file("one.csv"), "Location,Frequency\n1,146.52\n");
    // Cancel on the replace question leaves row 3 as it was and row 1 empty.
    prompts.answer(QMessageBox::Cancel);
    run("MDIFileImportCsv", file("one.csv"));
    EXPECT_EQ(cell(3, ColRxFrequency), "435.00000");
    EXPECT_EQ(cell(1, ColRxFrequency), "");
}

// Shows a message in the real message box, as the program does, and returns the box's frame
// as it opened and with its details shown.
std::pair<QRect, QRect> shownBox(QWidget* parent, const MessageRequest& request) {
    // Resets the message handler before showMessage is called.
    setMessageHandler({});
    std::pair<QRect, QRect> frames;
    QObject call; // the callback dies with this call if no box opened
    // The zero-delay timer fires inside the modal box's own event loop, while showMessage below is
    // still blocked. That is why the frames are read from there.
    QTimer::singleShot(0, &call, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        frames.first = box->frameGeometry();
        // Clicking the action-role button opens the details, so the second frame is taken with the
        // list shown.
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click(); // Show Details...
        }
        frames.second = box->frameGeometry();
        // Accepting closes the box, so showMessage returns and the frames can be handed back.
        box->accept();
    });
    showMessage(parent, request);
    return frames;
}

TEST_F(CsvCommandsTest, LinesLeftOutAreSummedUpInAMessageThatFitsTheScreen) {
    struct Case {
        const char* item;
        std::function<void()> prepare;
        QString summary;
        QString heading;
        int listed;
    };
    const Case cases[] = {
        {"MDIFileImportCsv",
         [this] {
             // 12 good lines, then 500 at locations 81 to 580: 100 are listed, plus one count
             // line.
             QByteArray csv = "Location,Frequency\n";
             for (int location = 1; location <= 12; ++location)
                 csv += QByteArray::number(location) + ",446.52\n";
             for (int location = 81; location < 81 + 500; ++location)
                 csv += QByteArray::number(location) + ",146.52\n";
             put(file("long.csv"), csv);
             prompts.answer(QMessageBox::Ok);
             prompts.choose(file("long.csv"));
         },
         // the first hundred are listed, the rest counted in one more line
         "12 channels imported; 500 lines left out",
         "These lines were not imported:", ChannelCsv::ListedSkippedLines + 1},
        {"MDIFileExportCsv",
         [this] {
             ChannelTable table;
             for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
                 setCellText(table, row, ColRxFrequency, row <= 78 ? "435.025001x" : "435.00000");
             codeplug().setChannels(table);
             prompts.choose(file("out.csv"));
         },
         "2 channels exported; 78 channels left out", "These channels were not exported:", 78},
    };
    QList<MessageRequest> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        c.prepare();
        action(c.item)->trigger();
        ASSERT_FALSE(prompts.messages().isEmpty());
        const MessageRequest& request = prompts.messages().last();
        EXPECT_EQ(request.text, c.summary);
        const QStringList details = request.detailedText.split('\n');
        EXPECT_EQ(details.first(), c.heading);
        // Detail lines are the heading plus the listed ones.
        EXPECT_EQ(details.size(), c.listed + 1);
        shown << request;
    }

    // Each box must fit in the screen's available area, both as it opens and with its details
    // shown.
    const QRect screen = frame->screen()->availableGeometry();
    for (const MessageRequest& request : shown) {
        SCOPED_TRACE(request.caption.toStdString());
        const auto [opened, withDetails] = shownBox(frame.get(), request);
        EXPECT_FALSE(opened.isEmpty());
        EXPECT_TRUE(screen.contains(opened)) << opened << " on " << screen;
        EXPECT_TRUE(screen.contains(withDetails)) << withDetails << " on " << screen;
    }
}

TEST(CsvMessages, ACutListSaysHowManyMoreWereLeftOut) {
    const QList<ChannelCsv::Skipped> first = {{"81", "location outside 1..80"}};
    // One listed line plus 149 more makes 150 in the summary, and the detail ends with the count
    // line.
    const MessageRequest request = DataFileMessages::csvLinesLeftOut(3, first, 149, true);
    EXPECT_EQ(request.text, "3 channels imported; 150 lines left out");
    EXPECT_EQ(request.detailedText, "These lines were not imported:\n"
                                    "Location 81: location outside 1..80\n"
                                    "... and 149 more lines left out");
}

} // namespace

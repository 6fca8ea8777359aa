/*
 * Drives the File menu commands through the channel window, with file and message dialogs answered
 * by the scripted prompts. Each test queues a path with prompts.choose, triggers an action by name
 * and then checks the bytes on disk, the cells, the feature settings, the band list in the
 * settings file and the window title. A damaged fixture or unreadable settings must leave all of
 * these as they were and show exactly one message. Paths come from the temporary folder that also
 * holds the settings file.
 */
#include "ChannelWindowFixture.h"
#include "Fixtures.h"
#include "PlanText.h"
#include "base/SettingsFile.h"
#include "datafile/DataFile.h"

#include <QDir>
#include <QFile>

namespace {

class FileCommandsTest : public ChannelWindowFixture {
protected:
    QString file(const char* name) const { return QDir(temp.dir()).filePath(name); }

    // A missing or unreadable file reads as an empty array, so a comparison with it fails as an
    // ordinary mismatch.
    QByteArray bytesOf(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeBytes(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The path must be queued before the trigger because the file dialog opens during it; with
    // nothing queued the dialog counts as cancelled, as CancelledDialogsTouchNoFile shows.
    void save(const QString& path) {
        prompts.choose(path);
        action("MDIFielSave")->trigger();
    }
    void open(const QString& path) {
        prompts.choose(path);
        action("MDIFielOpen")->trigger();
    }

    // Touches rows 1 and 80, an emptied Tx frequency and two features, so a round trip checks both
    // end rows, an empty cell in a used row and non-default options.
    void fillSample() {
        fillChannel(1, "146.52000");
        setCellText(codeplug(), 1, ColDecodeTone, "D023I");
        setCellText(codeplug(), 1, ColTxPower, "Low");
        setCellText(codeplug(), 1, ColOption, "Scramble");
        fillChannel(80, "435.00625");
        setCellText(codeplug(), 80, ColTxFrequency, "");
        codeplug().setFeature(Feature::Squelch, 9);
        codeplug().setFeature(Feature::Voice, 2);
    }

    // All 80 rows times eight columns in row order, 640 strings, so two snapshots compare every
    // cell at once.
    QStringList allCells() {
        QStringList cells;
        for (int r = 1; r <= 80; ++r)
            for (int c = 0; c < 8; ++c)
                cells << cell(r, c);
        return cells;
    }
};

// A save right after start-up must equal the default fixture, and the dialog is asked once, in
// Save mode, starting at Untitled with the extension filter.
TEST_F(FileCommandsTest, PlanSavedAfterStartUpMatchesTheFormat) {
    save(file("plan.QL7"));
    EXPECT_EQ(bytesOf(file("plan.QL7")), Fixtures::bytes("ok-default-plan.QL7"));
    const QByteArray bytes = bytesOf(file("plan.QL7"));
    EXPECT_TRUE(
        bytes.startsWith("KV-520 MEMORY CHANNEL\r\n\r\n\r\nBAND 400-470MHz\r\nSquelch 2 2\r\n"));
    EXPECT_TRUE(bytes.endsWith("CH80 |  |  |  |  |  |  |  | \r\n"));
    ASSERT_EQ(prompts.fileRequests().size(), 1);
    const FileRequest& request = prompts.fileRequests().first();
    EXPECT_EQ(request.mode, FileRequest::Mode::Save);
    EXPECT_EQ(request.initialPath, "Untitled");
    EXPECT_EQ(request.filter, "QELTA70 File(*.QL7)");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(FileCommandsTest, SaveAndOpenRoundTripCellsOptionsAndBand) {
    fillSample();
    const QStringList cells = allCells();
    const FeatureSettings features = codeplug().features();
    save(file("plan.QL7"));

    codeplug().clearChannels();
    codeplug().resetFeatures();
    // listcount is left alone and listlast is set to 0 first, so reading 1 afterwards proves that
    // opening wrote back the index of the file's band, 400-470MHz.
    ASSERT_TRUE(SettingsFile(temp.path()).setValue("0", "listlast", "0", nullptr));
    open(file("plan.QL7"));
    EXPECT_EQ(allCells(), cells);
    EXPECT_TRUE(codeplug().features() == features);
    EXPECT_EQ(SettingsFile(temp.path()).value("0", "listlast"), "1");
    EXPECT_EQ(frame->windowTitle(), "QELT-52   [400-470MHz ]");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// A band missing from the list goes after the last entry; listcount holds the highest index, so
// BAND4 is written and listcount and listlast both become 4.
TEST_F(FileCommandsTest, UnknownBandIsAppendedAndSelected) {
    save(file("plan.QL7"));
    QByteArray bytes = bytesOf(file("plan.QL7"));
    bytes.replace("BAND 400-470MHz", "BAND 350-390MHz");
    writeBytes(file("other.QL7"), bytes);
    open(file("other.QL7"));
    SettingsFile settings(temp.path());
    EXPECT_EQ(settings.value("0", "BAND4"), "350-390MHz");
    EXPECT_EQ(settings.value("0", "listcount"), "4");
    EXPECT_EQ(settings.value("0", "listlast"), "4");
    EXPECT_EQ(frame->windowTitle(), "QELT-52   [350-390MHz ]");
}

class DamagedFileTest : public FileCommandsTest, public ::testing::WithParamInterface<QString> {};

// The state is made non-default first, so a damaged file that got partly loaded would show as a
// changed cell, feature, settings byte or title.
TEST_P(DamagedFileTest, ShowsTheMessageAndChangesNothing) {
    setCellText(codeplug(), 2, ColRxFrequency, "123.45000");
    codeplug().setFeature(Feature::Squelch, 9);
    const QStringList cells = allCells();
    const FeatureSettings features = codeplug().features();
    const QByteArray settingsBefore = temp.bytes();
    const QString caption = frame->windowTitle();

    const QString path = Fixtures::path(GetParam());
    open(path);
    ASSERT_EQ(prompts.messages().size(), 1);
    const MessageRequest& m = prompts.messages().first();
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.icon, QMessageBox::Warning);
    // The text is the path, a full-width comma and the reason, with no space between them.
    EXPECT_EQ(m.text, path + "，Incorrect file type");
    EXPECT_EQ(allCells(), cells);
    EXPECT_TRUE(codeplug().features() == features);
    EXPECT_EQ(temp.bytes(), settingsBefore);
    EXPECT_EQ(frame->windowTitle(), caption);
}

INSTANTIATE_TEST_SUITE_P(FileCommands, DamagedFileTest,
                         ::testing::ValuesIn(Fixtures::names(QStringLiteral("damaged-*"))),
                         Fixtures::testName);

// The plan is saved before row 3 is filled, so loading it would empty that cell; listcount "many"
// cannot be read as a number and must stop the open before anything is loaded.
TEST_F(FileCommandsTest, UnreadableBandListRefusesTheFile) {
    save(file("plan.QL7"));
    ASSERT_TRUE(SettingsFile(temp.path()).setValue("0", "listcount", "many", nullptr));
    fillChannel(3, "435.02500");
    open(file("plan.QL7"));
    ASSERT_EQ(prompts.texts(), QStringList{file("plan.QL7") + "，Incorrect file type"});
    EXPECT_EQ(cell(3, ColRxFrequency), "435.02500");
}

TEST_F(FileCommandsTest, MissingFileCannotBeOpened) {
    open(file("none.QL7"));
    EXPECT_EQ(prompts.texts(), QStringList{file("none.QL7") + "，Cannot open file"});
}

// Nothing is queued, so both dialogs return no path; only the settings file may exist afterwards,
// and no message may appear.
TEST_F(FileCommandsTest, CancelledDialogsTouchNoFile) {
    fillSample();
    const QStringList cells = allCells();
    action("MDIFielSave")->trigger();
    action("MDIFielOpen")->trigger();
    EXPECT_EQ(prompts.fileRequests().size(), 2);
    EXPECT_EQ(QDir(temp.dir()).entryList(QDir::Files), QStringList{"QELTA70.ini"});
    EXPECT_EQ(allCells(), cells);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Saving to a path without an extension writes plan.QL7 and remembers that name: the next Open
// dialog starts there, while the next Save dialog starts at Untitled in the same folder.
TEST_F(FileCommandsTest, OpenStartsFromTheLastNameAndSaveAddsTheExtension) {
    save(file("plan"));
    EXPECT_TRUE(QFile::exists(file("plan.QL7")));
    action("MDIFielOpen")->trigger();
    ASSERT_EQ(prompts.fileRequests().size(), 2);
    EXPECT_EQ(prompts.fileRequests()[1].initialPath, file("plan.QL7"));
    EXPECT_EQ(prompts.fileRequests()[1].mode, FileRequest::Mode::Open);
    action("MDIFielSave")->trigger();
    EXPECT_EQ(prompts.fileRequests()[2].initialPath, QDir(temp.dir()).filePath("Untitled"));
}

TEST_F(FileCommandsTest, FailedSaveShowsTheReasonAndLeavesNoFile) {
    // Folders that refuse new files even to root: a plain file, and the read-only /proc.
    writeBytes(file("notafolder"), "x");
    for (const QString& folder : {file("notafolder"), QStringLiteral("/proc")}) {
        const QString path = folder + "/plan.QL7";
        // Counting the messages before each save checks that each failure adds exactly one.
        const qsizetype seen = prompts.messages().size();
        save(path);
        ASSERT_EQ(prompts.messages().size(), seen + 1) << folder.toStdString();
        EXPECT_EQ(prompts.messages().last().caption, "Error");
        EXPECT_TRUE(prompts.messages().last().text.startsWith(path + "，Cannot save file: "));
        EXPECT_FALSE(QFile::exists(path));
    }
    // Only the blocking file and the settings file remain, so a failed save leaves no temporary in
    // the test folder.
    EXPECT_EQ(QDir(temp.dir()).entryList(QDir::Files), QStringList({"notafolder", "QELTA70.ini"}));
}

// Cancel on the warning keeps everything; Ok through the toolbar clears every row and option but
// keeps the number column and the band the program chose, which still shows in the title.
TEST_F(FileCommandsTest, NewAsksThenClearsChannelsAndOptionsButKeepsBand) {
    fillSample();
    frame->session().setBand("136-174MHz", BandSource::Program);
    prompts.answer(QMessageBox::Cancel);
    action("MDIFileNew")->trigger();
    EXPECT_EQ(cell(1, ColRxFrequency), "146.52000");
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 9);

    prompts.answer(QMessageBox::Ok);
    frame->onToolbarButton("New");
    // Both questions are recorded, and the first one shows the warning text, its two buttons and
    // Cancel as the default.
    ASSERT_EQ(prompts.messages().size(), 2);
    const MessageRequest& q = prompts.messages().first();
    EXPECT_EQ(q.caption, "Warning");
    EXPECT_EQ(q.text, "All data will be cleared.");
    EXPECT_EQ(q.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(q.defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(cell(1, ColRxFrequency), "");
    EXPECT_EQ(cell(80, ColRxFrequency), "");
    EXPECT_EQ(cell(80, ColNumber), "80");
    EXPECT_TRUE(codeplug().features() == FeatureSettings());
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [136-174MHz]");
}

// The handler records the editor's visibility when the dialog opens; row 4 then reads 435.02500,
// so the typed 435.025 was committed and formatted with five decimals before the path was asked
// for.
TEST_F(FileCommandsTest, OpenEditorIsCommittedBeforeTheDialog) {
    click(4, ColRxFrequency);
    QTest::keyClicks(editor, "435.025");
    bool editorVisibleAtDialog = true;
    setFileHandler([&](const FileRequest&) {
        editorVisibleAtDialog = editor->isVisible();
        return file("plan.QL7");
    });
    frame->onToolbarButton("Save");
    EXPECT_FALSE(editorVisibleAtDialog);
    EXPECT_TRUE(bytesOf(file("plan.QL7")).contains("CH04 | 435.02500 | None | "));
}

} // namespace

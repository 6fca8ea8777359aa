/*
 * Tests the read from a radio end to end through the main window, with COM1 in the settings file
 * pointed at a simulated radio and the user data location moved to a temporary folder. Each test
 * fills the simulator's memory with fillRadio, then drives the Read Data from Radio dialog through
 * readFromRadio or withModal. It then checks the channel table, the option settings, the progress
 * bar, the window caption, the band list in the settings file, backup files and error prompts.
 * SetUp stores a plan in the program before the read, and expectPlanUnchanged compares against
 * that snapshot, so a failed read can be told apart from one that overwrote the plan.
 */
#include "radio/gui/ReadDialog.h"
#include "FrameFixture.h"
#include "OpenDescriptors.h"
#include "PlanText.h"
#include "RadioDialogJob.h"
#include "RadioSimulator.h"
#include "base/SettingsFile.h"
#include "codeplug/Codeplug.h"
#include "codeplug/gui/ChannelWindow.h"
#include "codeplug/gui/OptionsWindow.h"
#include "datafile/ReadBackup.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"
#include "radio/RadioPort.h"
#include "radio/gui/ReadMessages.h"
#include "ui/SegmentedProgressBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;

// Text the failure prompt carries when the radio gives no answer, stops mid-read or its port is
// lost.
const QString ConnectionText = "Please check all connections and communication port settings.";

// A channel the test radio holds: its row's seven cells.
QStringList channelCells(int channel) {
    // The moduli 2, 3, 4 and 5 make the columns vary independently across channels. Channel 1
    // gives "400.12500", "None", "410.12500", "67.0", "High", "25KHz", "Off". Channel 80 gives
    // "410.00000", "D023N", "420.00000", "67.0", "Low", "12.5KHz", "Compand".
    return {QStringLiteral("%1").arg(400.0 + channel * 0.125, 9, 'f', 5),
            channel % 2 ? "None" : "D023N",
            QStringLiteral("%1").arg(410.0 + channel * 0.125, 9, 'f', 5),
            channel % 3 ? "67.0" : "None",
            channel % 2 ? "High" : "Low",
            channel % 4 ? "25KHz" : "12.5KHz",
            channel % 5 ? "Off" : "Compand"};
}

// The started program with COM1 leading to a simulated radio, and the user's data location in
// a temporary folder, read through Program > Read Data from Radio.
class ReadDialogTest : public FrameFixture {
protected:
    // Points XDG_DATA_HOME at the temporary folder before the program starts, so backups land
    // there and can be counted. The old value is kept for TearDown.
    void SetUp() override {
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        SimSettings fast;
        // The setting this code calls fast. Tests that need a read long enough to act during it
        // set baudRate to SerialLine::BitsPerSecond instead.
        fast.baudRate = 0;
        radio.configure(fast);
        // COM1 is written before start(), so the started program is already pointed at this
        // simulator. The failure-case loop repeats the same order for each restarted simulator.
        useDevice(radio.devicePath());
        start();
        // A plan in the program before the read, in rows the radio leaves empty and in rows
        // it fills.
        codeplug().fillNewChannel(3, mhz("145.00000"));
        // Row 50 lies beyond channel 16, so a sixteen-channel read must clear it.
        codeplug().fillNewChannel(50, mhz("146.00000"));
        // Squelch 9 is the value later tests expect to survive a failed read, an undo, or an
        // option byte with no list item.
        ASSERT_TRUE(codeplug().setFeature(Feature::Squelch, 9));
        // Snapshots that expectPlanUnchanged compares against.
        planBefore = allCells();
        featuresBefore = codeplug().features();
    }

    void TearDown() override {
        // The base teardown runs first, so the temporary data location stays in effect while the
        // program shuts down.
        FrameFixture::TearDown();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // Writes a [Ports] section in CRLF form mapping COM1 to the given device path.
    void useDevice(const QString& path) { temp.write("[Ports]\r\nCOM1=" + path.toUtf8() + "\r\n"); }

    Codeplug& codeplug() { return frame->codeplug(); }

    // Flattens every row, including column 0, into one list, so a single EXPECT_EQ compares the
    // whole table.
    QStringList allCells() const {
        QStringList cells;
        for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
            for (int column = 0; column < ChannelTable::Cols; ++column)
                cells << cellText(frame->codeplug(), row, column);
        return cells;
    }

    void expectPlanUnchanged() {
        EXPECT_EQ(allCells(), planBefore);
        EXPECT_TRUE(codeplug().features() == featuresBefore);
    }

    // Puts channels first..last and the option bytes A0A1..A0AA into the radio.
    void fillRadio(int first, int last, const QByteArray& options = {}) {
        // Each channel's record is built from channelCells and written at that channel's address,
        // so a test can compare table cells with channelCells directly.
        for (int channel = first; channel <= last; ++channel)
            radio.memory().replace(*MemoryImage::channelAddress(channel), MemoryImage::RecordSize,
                                   MemoryImage::channelRecord(channelOf(channelCells(channel))));
        // An empty options argument leaves the simulator's option memory as it was.
        if (!options.isEmpty())
            radio.memory().replace(MemoryImage::OptionReadAddress, options.size(), options);
    }

    // Ctrl+R's menu item, then "&Read"; `during` runs while the dialog is open after the read.
    void readFromRadio(const std::function<void(ReadDialog&)>& after = {}) {
        // Opens the dialog through the menu action. The title is checked, the start button is
        // clicked, and the test waits for the read. The bar and not-taken label state is recorded,
        // `after` runs, and then the dialog is closed.
        withModal(action("MDIProRead"), [&](QWidget* modal) {
            auto* dialog = qobject_cast<ReadDialog*>(modal);
            EXPECT_TRUE(dialog);
            // A modal that is not a ReadDialog is closed so that withModal can return instead of
            // hanging.
            if (!dialog) {
                modal->close();
                return;
            }
            EXPECT_EQ(dialog->windowTitle(), "Read Data from Radio");
            bar = dialog->findChild<SegmentedProgressBar*>("pbar");
            auto* button = dialog->findChild<QPushButton*>("CmdStart");
            EXPECT_TRUE(bar && button);
            EXPECT_EQ(button->text(), "&Read");
            EXPECT_TRUE(clickAndWait(*dialog, button));
            // Captured before `after` runs, because `after` may start another read in the same
            // dialog.
            barMax = bar->maximum();
            barValue = bar->value();
            notTaken = dialog->findChild<QLabel*>("LblNotTaken");
            // A label that exists but is hidden counts as empty text.
            notTakenText = notTaken && notTaken->isVisibleTo(dialog) ? notTaken->text() : QString();
            if (after)
                after(*dialog);
            dialog->close();
            // Checks that closing the dialog works once no read is running.
            EXPECT_FALSE(dialog->isVisible());
        });
    }

    // The end command a successful read sends has reached the radio.
    bool waitForEnd() {
        // Polls for up to 1000 ms, since the end command can reach the simulator after the
        // dialog's job has reported.
        return QTest::qWaitFor(
            [&] { return radio.receivedFrames().contains(Frames::endCommand()); }, 1000);
    }

    QStringList backups() const { return QDir(ReadBackup::folder()).entryList(QDir::Files); }

    QByteArray settingsValue(const QString& key) const {
        // Values are read from section "0" of the settings file, where the band list is kept.
        return SettingsFile(temp.path()).value("0", key).toUtf8();
    }

    // Must live for the whole test, because backups and settings written during it point inside
    // this folder.
    QTemporaryDir dataHome;
    QByteArray previousDataHome;
    RadioSimulator radio;
    QStringList planBefore;
    FeatureSettings featuresBefore;
    // Set by readFromRadio to widgets inside the dialog, and only used while that dialog is open.
    SegmentedProgressBar* bar = nullptr;
    QLabel* notTaken = nullptr;
    // -1 until a read has recorded the bar state.
    int barMax = -1;
    int barValue = -1;
    QString notTakenText;
};

TEST_F(ReadDialogTest, EightyChannelRadioFillsTheTableTheOptionsAndABackup) {
    fillRadio(1, 80, QByteArray::fromHex("04000745000000000003"));
    readFromRadio();
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    // Columns 1 to 7 are compared with channelCells at index column - 1. Column 0, the row number,
    // is not part of a channel.
    for (int channel = 1; channel <= 80; ++channel)
        for (int column = 1; column <= 7; ++column)
            ASSERT_EQ(cellText(codeplug(), channel, column), channelCells(channel).at(column - 1))
                << channel << "," << column;
    EXPECT_EQ(codeplug().features().index(Feature::BatterySave), 0);
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 7);
    EXPECT_EQ(codeplug().features().index(Feature::TimeOutTimer), 5);
    EXPECT_EQ(codeplug().features().index(Feature::Voice), 2);
    EXPECT_EQ(codeplug().features().index(Feature::SideButton3), 0);
    EXPECT_EQ(codeplug().features().index(Feature::VoiceLevel), 3);
    // The options window shows what was read.
    EXPECT_EQ(frame->optionsWindow()->list(Feature::Squelch)->currentIndex(), 7);
    // 80 records plus the option block give 81 steps against a maximum of 82, so a full read
    // leaves the bar one short of its maximum.
    EXPECT_EQ(barMax, 82);
    EXPECT_EQ(barValue, 81);
    // The caption shows the band learned from the radio.
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
    // Backups are counted only after the end command has arrived.
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(backups().size(), 1);
    // The backup's name ends with the band and the .QL7 file type.
    EXPECT_TRUE(backups().value(0).endsWith("_400-470MHz.QL7")) << backups().value(0).toStdString();
    EXPECT_TRUE(notTakenText.isEmpty());
}

TEST_F(ReadDialogTest, ACellBeingTypedLandsBeforeTheReadReplacesThePlan) {
    fillRadio(1, 80);
    action("MDIEditCH")->trigger();
    ChannelWindow* window = frame->channelWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Row 3 is a channel the radio holds, so the read must replace the half-typed value.
    window->setCurrentCell(3, ColRxFrequency);
    window->openCurrentCell();
    auto* editor = window->findChild<QLineEdit*>("TXTFin");
    ASSERT_TRUE(editor && editor->isVisible());
    // The text is typed but not committed, so the editor still holds it when the read starts.
    QTest::keyClicks(editor, "146.52");
    bool editingAfterRead = true;
    QString rxAfterRead;
    readFromRadio([&](ReadDialog&) {
        editingAfterRead = window->isEditing();
        rxAfterRead = cellText(codeplug(), 3, ColRxFrequency);
    });
    EXPECT_FALSE(editingAfterRead);
    EXPECT_EQ(rxAfterRead, channelCells(3).first());
    // Back in the channel window nothing typed before the read lands in the plan it read.
    QApplication::setActiveWindow(window);
    window->grid()->setFocus();
    // Opening another cell would commit any edit still pending; the check below shows none was.
    window->setCurrentCell(4, ColTxPower);
    window->openCurrentCell();
    EXPECT_EQ(cellText(codeplug(), 3, ColRxFrequency), channelCells(3).first());
}

TEST_F(ReadDialogTest, AReadUndoneGivesBackTheEditedPlanAndRedoneTheRead) {
    fillRadio(1, 16, QByteArray::fromHex("04000745000000000003"));
    // Edits made before the read, each a step of its own.
    session->history().record("edit", [&] { codeplug().fillNewChannel(70, mhz("447.00000")); });
    session->history().record("edit", [&] { codeplug().setFeature(Feature::Voice, 1); });
    const QStringList edited = allCells();
    const FeatureSettings editedFeatures = codeplug().features();
    readFromRadio();
    ASSERT_EQ(cellText(codeplug(), 1, ColRxFrequency), channelCells(1).first());
    const QStringList read = allCells();
    EXPECT_EQ(action("MDIEditUndo")->text(), "&Undo Read from Radio");

    action("MDIEditUndo")->trigger();
    EXPECT_EQ(allCells(), edited);
    EXPECT_TRUE(codeplug().features() == editedFeatures);
    // Neither edit touched squelch, so undoing the read shows SetUp's 9 in the options window
    // again.
    EXPECT_EQ(frame->optionsWindow()->list(Feature::Squelch)->currentIndex(), 9);
    action("MDIEditRedo")->trigger();
    EXPECT_EQ(allCells(), read);
    // Redo restores the squelch index the option bytes gave.
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 7);
    // Two more undos take back the edits, and the plan is as it was before them.
    action("MDIEditUndo")->trigger();
    action("MDIEditUndo")->trigger();
    action("MDIEditUndo")->trigger();
    expectPlanUnchanged();
}

TEST_F(ReadDialogTest, ToolbarReadOpensTheReadDialog) {
    QString opened;
    QObject call; // ends the callback with this test's locals
    // The zero timer fires inside the modal's own event loop, which onToolbarButton starts, so it
    // finds the open dialog and closes it to let the call return. If no modal opens, nothing is
    // recorded.
    QTimer::singleShot(0, &call, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    frame->onToolbarButton("Read");
    EXPECT_EQ(opened, "dlgREAD");
    // The menu item is also reachable as Ctrl+R.
    EXPECT_EQ(action("MDIProRead")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

TEST_F(ReadDialogTest, SixteenChannelRadioLeavesTheOtherRowsEmpty) {
    SimSettings settings = radio.settings();
    settings.only16Channels = true;
    radio.configure(settings);
    fillRadio(1, 80); // what lies beyond channel 16 is not the radio's
    readFromRadio();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(cellText(codeplug(), 16, ColRxFrequency), channelCells(16).first());
    EXPECT_EQ(cellText(codeplug(), 3, ColRxFrequency), channelCells(3).first());
    for (int row = 17; row <= 80; ++row)
        for (int column = 1; column <= 7; ++column)
            ASSERT_EQ(cellText(codeplug(), row, column), "") << row << "," << column;
    // Row numbers stay in column 0 even when the rest of the row is cleared.
    EXPECT_EQ(cellText(codeplug(), 17, ColNumber), "17");
    // The range narrows to 16 records plus the option block, and all 17 steps are taken, so the
    // bar ends full.
    EXPECT_EQ(barMax, 17);
    EXPECT_EQ(barValue, 17);
    // The request for address 0xA200 never went out, so the read asked for nothing past what a
    // sixteen-channel radio holds.
    EXPECT_FALSE(radio.receivedFrames().contains(Frames::readRequest(10, 0xA200)));
}

TEST_F(ReadDialogTest, BandOfTheRadioInTheSettingsAndTheCaption) {
    struct Case {
        uint16_t lower, upper;
        const char* caption;
        const char* listlast;
        const char* listcount;
        const char* newKey;
        const char* newBand;
    };
    const Case cases[] = {
        {0x0FA0, 0x125C, "QELTA70   [400-470MHz]", "1", "3", nullptr, nullptr},
        {0x0550, 0x06CC, "QELTA70   [136-174MHz]", "0", "3", nullptr, nullptr},
        {0x0DAC, 0x0FA0, "QELTA70   [350-400MHz]", "4", "4", "BAND4", "350-400MHz"},
    };
    // All cases share one program and one settings file, so the band first listed by the third
    // case has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SimSettings settings = radio.settings();
        settings.lowerTenths = c.lower;
        settings.upperTenths = c.upper;
        radio.configure(settings);
        readFromRadio();
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(frame->windowTitle(), c.caption);
        // listlast is the index of the matched band in the list, and listcount is the list's
        // count. A band not yet listed is appended as BAND4, which raises both to 4.
        EXPECT_EQ(settingsValue("listlast"), c.listlast);
        EXPECT_EQ(settingsValue("listcount"), c.listcount);
        if (c.newKey) {
            EXPECT_EQ(settingsValue(c.newKey), c.newBand);
        }
    }
}

TEST_F(ReadDialogTest, BandBytesOutOfRangeLeaveSettingsAndCaptionAlone) {
    SimSettings settings = radio.settings();
    settings.lowerTenths = 0x2100; // b1 = 0x21
    radio.configure(settings);
    fillRadio(1, 2);
    // The exact bytes are kept, so any write to the settings file would show.
    const QByteArray settingsBefore = temp.bytes();
    const QString captionBefore = frame->windowTitle();
    readFromRadio();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(temp.bytes(), settingsBefore);
    EXPECT_EQ(frame->windowTitle(), captionBefore);
    EXPECT_EQ(cellText(codeplug(), 2, ColRxFrequency), channelCells(2).first()); // read went on
}

// A read that fails shows its message and leaves the plan exactly as it was.
TEST_F(ReadDialogTest, FailedReadsShowTheirMessageAndKeepThePlan) {
    struct Case {
        const char* name;
        SimFaults faults;
        uint8_t model;
        QString message;
        bool endCommand;
    };
    SimFaults none;
    SimFaults silent;
    silent.silent = true;
    SimFaults atRecord20;
    atRecord20.stopAfterRequests = 21; // entry code, probe, records 1..19
    const Case cases[] = {
        {"wrong model", none, 0x66, "Error\uFF01Please check radio model type.", true},
        {"no answer", silent, 0x65, ConnectionText, false},
        {"failure at record 20", atRecord20, 0x65, ConnectionText, false},
    };
    // Each case restarts the simulator and the program and rebuilds the plan, so one case's faults
    // and requests do not leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(radio.start()); // counts requests from 1 again
        // Cleared so the end-command check sees only this case's frames.
        radio.clearReceivedFrames();
        useDevice(radio.devicePath());
        start();
        codeplug().fillNewChannel(3, mhz("145.00000"));
        ASSERT_TRUE(codeplug().setFeature(Feature::Squelch, 9));
        planBefore = allCells();
        featuresBefore = codeplug().features();
        fillRadio(1, 80, QByteArray::fromHex("04000745000000000003"));
        SimSettings settings = radio.settings();
        settings.modelByte = c.model;
        radio.configure(settings);
        radio.faults() = c.faults;
        // Prompts accumulate across cases, so each case expects exactly one more than it started
        // with.
        const int messagesBefore = int(prompts.messages().size());

        // The parent is checked while the dialog is still open, because afterwards the pointer
        // could not be compared.
        readFromRadio([&](ReadDialog& dialog) {
            // Shown over the dialog, not the main window behind it.
            ASSERT_EQ(prompts.parents().size(), messagesBefore + 1);
            EXPECT_EQ(prompts.parents().constLast().data(), &dialog);
        });
        ASSERT_EQ(prompts.messages().size(), messagesBefore + 1);
        const MessageRequest& shown = prompts.messages().constLast();
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.icon, QMessageBox::Warning);
        expectPlanUnchanged();
        EXPECT_TRUE(backups().isEmpty());
        // Gives a late end command time to arrive before its absence is asserted.
        QTest::qWait(50);
        // A wrong model is still ended with the end command, and that command is the last frame. A
        // silent radio and one that stopped mid-read get no end command.
        EXPECT_EQ(radio.receivedFrames().contains(Frames::endCommand()), c.endCommand);
        if (c.endCommand) {
            EXPECT_EQ(radio.receivedFrames().constLast(), Frames::endCommand());
        }
    }
}

TEST_F(ReadDialogTest, OptionValuesWithoutAListItemAreKeptAndNamed) {
    // Squelch 12 and voice code 3 name no item; the time-out timer 5 does.
    fillRadio(1, 1, QByteArray::fromHex("0400 0C 35 000000000003"));
    readFromRadio();
    // A squelch byte with no list item leaves SetUp's 9 in place.
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 9); // as before
    EXPECT_EQ(codeplug().features().index(Feature::Voice), featuresBefore.index(Feature::Voice));
    EXPECT_EQ(codeplug().features().index(Feature::TimeOutTimer), 5);
    // The not-taken label names each option whose value was kept.
    EXPECT_TRUE(notTakenText.contains("Squelch Level")) << notTakenText.toStdString();
    EXPECT_TRUE(notTakenText.contains("Voice Annunciation")) << notTakenText.toStdString();
    EXPECT_FALSE(notTakenText.contains("Time Out Timer"));
}

TEST_F(ReadDialogTest, SecondClickAndClosingDuringAReadDoNothing) {
    SimSettings settings = radio.settings();
    settings.baudRate = SerialLine::BitsPerSecond; // a read long enough to click into
    radio.configure(settings);
    fillRadio(1, 80);
    bool closedDuringRead = true;
    bool busyDuringRead = false;

    QMetaObject::Connection poke;
    withModal(action("MDIProRead"), [&](QWidget* modal) {
        auto* dialog = static_cast<ReadDialog*>(modal);
        auto* button = dialog->findChild<QPushButton*>("CmdStart");
        // The connection fires when the request for 0xA000 reaches the simulator, that is, while
        // the read is under way. It tries a second start click, close() and Escape, and records
        // whether the dialog is busy and whether it closed. The dialog is the context object, so
        // the connection does not outlive it.
        poke = QObject::connect(&radio, &RadioSimulator::frameReceived, dialog,
                                [&, dialog, button](const QByteArray& sent) {
                                    if (sent != Frames::readRequest(10, 0xA000))
                                        return;
                                    busyDuringRead = dialog->isBusy();
                                    QTest::mouseClick(button, Qt::LeftButton);
                                    dialog->close();
                                    QTest::keyClick(dialog, Qt::Key_Escape);
                                    closedDuringRead = !dialog->isVisible();
                                });
        EXPECT_TRUE(clickAndWait(*dialog, button));
        // Disconnected before closing, so frames sent after the read cannot trigger the clicks
        // again.
        QObject::disconnect(poke);
        EXPECT_FALSE(dialog->isBusy());
        dialog->close();
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_TRUE(busyDuringRead);
    EXPECT_FALSE(closedDuringRead);
    EXPECT_TRUE(prompts.messages().isEmpty());
    // Each frame went out once, so neither the second click nor the close attempts started or
    // restarted a read.
    EXPECT_EQ(radio.receivedFrames().count(Frames::entryCode()), 1);
    EXPECT_EQ(radio.receivedFrames().count(Frames::readRequest(10, 0xA000)), 1);
}

// The window's thread never waits for the radio: the click returns while the read has just
// begun, and the window's timers run throughout it, as the port-status check and the autosave
// do.
TEST_F(ReadDialogTest, TheClickReturnsAtOnceAndTheWindowRunsDuringTheRead) {
    SimSettings settings = radio.settings();
    settings.baudRate = SerialLine::BitsPerSecond; // a read of about 2.6 s
    radio.configure(settings);
    fillRadio(1, 80);
    withModal(action("MDIProRead"), [&](QWidget* modal) {
        auto* dialog = static_cast<ReadDialog*>(modal);
        // A plain click rather than clickAndWait, so the test can inspect the dialog the moment
        // the click returns.
        QTest::mouseClick(dialog->findChild<QPushButton*>("CmdStart"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isBusy());
        // Still opening the port when the click has already returned.
        EXPECT_EQ(dialog->phase(), RadioDialog::Phase::Opening);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        // A 10 ms timer that can only tick if the window's event loop keeps running while the read
        // is under way.
        ticker.start(10);
        EXPECT_TRUE(waitForJob(*dialog));
        EXPECT_GT(ticks, 10); // about 260 in 2.6 s
        dialog->close();
    });
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(cellText(codeplug(), 80, ColRxFrequency), channelCells(80).first());
}

TEST_F(ReadDialogTest, BackupHoldsWhatFileSaveThenWrites) {
    fillRadio(1, 80, QByteArray::fromHex("04000745000000000003"));
    readFromRadio();
    ASSERT_EQ(backups().size(), 1);
    const QString saved = QDir(temp.dir()).filePath("saved.QL7");
    // Answers the save dialog that File > Save opens with this path.
    prompts.choose(saved);
    action("MDIFielSave")->trigger();
    QFile backup(QDir(ReadBackup::folder()).filePath(backups().first()));
    QFile file(saved);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The backup and the saved file match byte for byte.
    EXPECT_EQ(backup.readAll(), file.readAll());
    // A second read in the same second gets a name of its own.
    readFromRadio();
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(ReadDialogTest, FailedBackupIsSaidInTheStatusBarAndTheReadStands) {
    // The data location is a file: no folder can be made in it.
    QFile blocker(dataHome.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit());
    fillRadio(1, 80);
    readFromRadio();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(cellText(codeplug(), 80, ColRxFrequency), channelCells(80).first());
    // The note is looked up on the status bar after the read, without any message box.
    auto* note = frame->statusBar()->findChild<QLabel*>("BackupNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisibleTo(frame.get()));
    EXPECT_TRUE(note->text().contains("not backed up")) << note->text().toStdString();
    // Once backups work again the note goes.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    readFromRadio();
    // The same label is hidden again once a later read's backup succeeds.
    EXPECT_FALSE(note->isVisibleTo(frame.get()));
}

double processorSeconds() {
    // Adds user and system processor time. For example, 1 s and 500000 µs of user time plus 0 s
    // and 250000 µs of system time give 1.75 s.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The simulator as a program of its own, stopped in the middle of a read.
TEST_F(ReadDialogTest, SimulatorProgramKilledMidReadLosesThePortAndLeavesThePlan) {
    QTemporaryDir dir;
    const QString linkPath = dir.filePath("radio");
    QProcess sim;
    // SIM_PROGRAM is the separate simulator executable, serving the radio at linkPath.
    sim.start(QStringLiteral(SIM_PROGRAM), {"--link", linkPath});
    // The simulator's first output line is the device path behind the link. The program uses the
    // link, and the test uses the device path to count open descriptors.
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
    const QString device = QString::fromUtf8(sim.readLine()).trimmed();
    useDevice(linkPath);
    start();
    codeplug().fillNewChannel(3, mhz("145.00000"));
    planBefore = allCells();
    featuresBefore = codeplug().features();

    // Killed well before the read can finish, so the port is lost mid-read.
    QTimer::singleShot(800ms, &sim, &QProcess::kill); // a full read takes about 2.6 s
    QStringList afterReconnecting;
    readFromRadio([&](ReadDialog& dialog) {
        EXPECT_EQ(descriptorsOpenOn(device), 0); // the lost port is closed: nothing to spin on
        // Idle afterwards: the dialog waits for the user without using the processor.
        const double before = processorSeconds();
        QTest::qWait(500);
        // Under 0.25 s of processor time over a 500 ms wait means the dialog is not spinning on
        // the dead port.
        EXPECT_LT(processorSeconds() - before, 0.25);
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.messages().first().text, ConnectionText);
        EXPECT_TRUE(prompts.messages().first().informativeText.startsWith(
            "The connection to the radio was lost: "));
        // 81 is where a full 80-channel read leaves the bar, so a lower value shows the read
        // stopped early.
        EXPECT_LT(barValue, 81);
        expectPlanUnchanged();
        EXPECT_TRUE(backups().isEmpty());

        // The radio back on the same path: the next "&Read" opens the port again.
        sim.waitForFinished(5000);
        QProcess again;
        again.start(QStringLiteral(SIM_PROGRAM), {"--link", linkPath, "--baud", "0"});
        ASSERT_TRUE(again.waitForReadyRead(5000));
        // The same dialog, clicked again, opens the port anew and reads from the new simulator.
        EXPECT_TRUE(clickAndWait(dialog, dialog.findChild<QPushButton*>("CmdStart")));
        // Still one prompt, so the second read added no message of its own.
        afterReconnecting = prompts.texts();
        again.kill();
        again.waitForFinished(5000);
    });
    EXPECT_EQ(afterReconnecting.size(), 1) << afterReconnecting.join('|').toStdString();
    // The only backup comes from the second read, since the interrupted read wrote none.
    EXPECT_EQ(backups().size(), 1);
}

} // namespace

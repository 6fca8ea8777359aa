#include "radio/gui/FleetWindow.h"
#include "FastRadio.h"
#include "FrameFixture.h"
#include "PlanText.h"
#include "RadioSimulator.h"
#include "radio/DeviceLock.h"
#include "radio/MemoryImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <array>

namespace {

// The Several Radios window of the started program, over simulated radios on pseudo-terminals.
class FleetWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        for (RadioSimulator& radio : radios) {
            ASSERT_TRUE(startFast(radio));
        }
    }

    FleetWindow* open() {
        action("MDIProFleet")->trigger();
        return frame->findChild<FleetWindow*>();
    }

    QTreeWidgetItem* row(FleetWindow* window, const QString& name) {
        const auto* list = window->findChild<QTreeWidget*>("LstPorts");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0) == name)
                return list->topLevelItem(i);
        }
        return nullptr;
    }

    // Adds the ports by path, checked, and starts `action` (the list's index).
    bool run(FleetWindow* window, const QStringList& paths, int action) {
        auto* add = window->findChild<QLineEdit*>("TxtAddPort");
        for (const QString& path : paths) {
            add->setText(path);
            window->findChild<QPushButton*>("CmdAddPort")->click();
        }
        window->findChild<QComboBox*>("CboAction")->setCurrentIndex(action);
        window->findChild<QCheckBox*>("ChkSound")->setChecked(false);
        window->findChild<QPushButton*>("CmdStart")->click();
        return QTest::qWaitFor([&] { return !window->isBusy(); }, 60000);
    }

    std::array<RadioSimulator, 2> radios;
};

// The checked ports and the action come from the settings file, and a start keeps the new ones.
TEST_F(FleetWindowTest, TheChoicesComeFromTheSettingsAndAStartKeepsThem) {
    temp.write("[Fleet]\r\nPorts=COM2,/dev/pts/999\r\nAction=Verify\r\n");
    start();
    FleetWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "dlgFleet");
    EXPECT_EQ(window->checkedPorts(), QStringList({"COM2", "/dev/pts/999"}));
    EXPECT_EQ(window->findChild<QComboBox*>("CboAction")->currentIndex(), 2);
    row(window, "COM2")->setCheckState(0, Qt::Unchecked);
    row(window, "/dev/pts/999")->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(run(window, {radios[0].devicePath()}, 0));
    const FleetChoice kept = FleetChoice::fromSettings(session->settings());
    EXPECT_EQ(kept.ports, QStringList({radios[0].devicePath()}));
    EXPECT_EQ(kept.action, FleetAction::Write);
}

// Two radios written and verified at once, and a port where nothing answers: each row says
// how its own port went, and the others are not held up.
TEST_F(FleetWindowTest, RadiosAreWrittenAndVerifiedAtOnceAndASilentPortFailsAlone) {
    RadioSimulator quiet;
    QString error;
    ASSERT_TRUE(quiet.start(&error)) << error.toStdString();
    quiet.faults().silent = true;
    start();
    frame->session().setBand("400-470MHz", BandSource::DataFile);
    frame->codeplug().fillNewChannel(1, mhz("446.00625"));
    FleetWindow* window = open();
    ASSERT_TRUE(
        run(window, {radios[0].devicePath(), radios[1].devicePath(), quiet.devicePath()}, 1));
    for (RadioSimulator& radio : radios) {
        const QTreeWidgetItem* item = row(window, radio.devicePath());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->text(1).startsWith("OK ")) << item->text(1).toStdString();
        EXPECT_EQ(textsOf(MemoryImage::decodeChannelRecord(radio.memory().mid(
                      *MemoryImage::channelAddress(1), MemoryImage::RecordSize))),
                  textsOf(frame->codeplug().channel(1)));
    }
    const QTreeWidgetItem* failed = row(window, quiet.devicePath());
    EXPECT_TRUE(failed->text(1).startsWith("failed: no answer")) << failed->text(1).toStdString();
    EXPECT_NE(failed->background(1), row(window, radios[0].devicePath())->background(1));
    EXPECT_EQ(window->findChild<QLabel*>("LblTotals")->text(), "Radios done: 2, failed: 1");
}

// A radio whose line drops in the middle of the write turns only its own row red; the other
// is written.
TEST_F(FleetWindowTest, ARadioPulledMidWriteFailsOnlyOnItsOwnRow) {
    start();
    frame->session().setBand("400-470MHz", BandSource::DataFile);
    frame->codeplug().fillNewChannel(1, mhz("446.00625"));
    radios[1].faults().hangUpAfterRequests = 10;
    FleetWindow* window = open();
    ASSERT_TRUE(run(window, {radios[0].devicePath(), radios[1].devicePath()}, 0));
    EXPECT_TRUE(row(window, radios[0].devicePath())->text(1).startsWith("OK "));
    const QString pulled = row(window, radios[1].devicePath())->text(1);
    EXPECT_TRUE(pulled.startsWith("failed: the connection to the radio was lost"))
        << pulled.toStdString();
    EXPECT_EQ(window->findChild<QLabel*>("LblTotals")->text(), "Radios done: 1, failed: 1");
}

// A plan the radio cannot hold is refused once, with the write dialog's list, before any port
// opens.
TEST_F(FleetWindowTest, APlanTheRadioCannotHoldIsRefusedBeforeAnyPortOpens) {
    start();
    frame->session().setBand("400-470MHz", BandSource::DataFile);
    setCellText(frame->codeplug(), 3, ColRxFrequency, "hello");
    FleetWindow* window = open();
    ASSERT_TRUE(run(window, {radios[0].devicePath()}, 0));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().text.contains("hello") ||
                prompts.messages().first().detailedText.contains("hello") ||
                prompts.messages().first().informativeText.contains("hello"))
        << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(radios[0].receivedFrames().isEmpty());
}

// Reads land in the folder, one file per port named by the device, written only after a good
// read.
TEST_F(FleetWindowTest, ReadsLandInTheFolderOneFilePerPort) {
    start();
    QTemporaryDir folder;
    FleetWindow* window = open();
    window->findChild<QLineEdit*>("TxtFolder")->setText(folder.path());
    ASSERT_TRUE(run(window, {radios[0].devicePath()}, 3));
    QString name = radios[0].devicePath();
    name.replace('/', '_');
    EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath(name + ".QL7")))
        << row(window, radios[0].devicePath())->text(1).toStdString();
}

// A production line on two ports: each radio that answers is written once, counted and
// logged; a radio switched off and on again is the next one; Stop lets the port's work end.
TEST_F(FleetWindowTest, AProductionLineWritesEachRadioOnceCountsAndLogsIt) {
    start();
    frame->session().setBand("400-470MHz", BandSource::DataFile);
    frame->codeplug().fillNewChannel(1, mhz("446.00625"));
    QTemporaryDir logFolder;
    const QString logPath = QDir(logFolder.path()).filePath("line.log");
    FleetWindow* window = open();
    window->findChild<QCheckBox*>("ChkRepeat")->setChecked(true);
    window->findChild<QLineEdit*>("TxtLog")->setText(logPath);
    for (const RadioSimulator& radio : radios) {
        window->findChild<QLineEdit*>("TxtAddPort")->setText(radio.devicePath());
        window->findChild<QPushButton*>("CmdAddPort")->click();
    }
    window->findChild<QComboBox*>("CboAction")->setCurrentIndex(0);
    window->findChild<QCheckBox*>("ChkSound")->setChecked(false);
    const auto state = [&](int radio) { return row(window, radios[radio].devicePath())->text(1); };
    window->findChild<QPushButton*>("CmdStart")->click();
    ASSERT_TRUE(window->isBusy());
    // Both radios are written once, then the line waits for them to go.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state(0).startsWith("#1 OK") && state(1).startsWith("#1 OK"); }, 30000))
        << state(0).toStdString() << " / " << state(1).toStdString();
    QTest::qWait(2500); // probes that find the same radios write nothing
    EXPECT_TRUE(state(0).startsWith("#1 OK")) << state(0).toStdString();
    // The first radio is switched off, then another one (the same simulator) on.
    radios[0].faults().silent = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(0).contains("waiting for the next"); }, 15000))
        << state(0).toStdString();
    radios[0].faults().silent = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(0).contains("#2 OK"); }, 15000))
        << state(0).toStdString();
    EXPECT_EQ(window->findChild<QLabel*>("LblTotals")->text(), "Radios done: 3, failed: 0");
    window->findChild<QPushButton*>("CmdStop")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 15000));
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.contains("\tOK\t")) << line.toStdString();
}

// Closing the window while radios are being programmed asks once; yes lets them finish and
// then closes the window.
TEST_F(FleetWindowTest, ClosingWhileBusyAsksOnceAndClosesWhenTheRadiosAreDone) {
    start();
    frame->session().setBand("400-470MHz", BandSource::DataFile);
    FleetWindow* window = open();
    window->findChild<QLineEdit*>("TxtAddPort")->setText(radios[0].devicePath());
    window->findChild<QPushButton*>("CmdAddPort")->click();
    window->findChild<QCheckBox*>("ChkSound")->setChecked(false);
    window->findChild<QPushButton*>("CmdStart")->click();
    ASSERT_TRUE(window->isBusy());
    prompts.answer(QMessageBox::Yes);
    window->close();
    window->close(); // asked already: no second question
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 30000));
    EXPECT_TRUE(row(window, radios[0].devicePath())->text(1).startsWith("OK"))
        << row(window, radios[0].devicePath())->text(1).toStdString();
}

// A port another program holds and a radio of another model each fail on their own rows, with
// what holds the port or what is wrong with the radio; the good radio beside them is written.
TEST_F(FleetWindowTest, APortInUseAndARadioOfAnotherModelFailOnTheirOwnRows) {
    RadioSimulator held;
    ASSERT_TRUE(held.start());
    held.faults().silent = true;
    QProcess tool;
    tool.start(QStringLiteral(CLI_PROGRAM), {"read", "--port", held.devicePath(), "--output",
                                             QDir(temp.dir()).filePath("read.QL7")});
    ASSERT_TRUE(tool.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.receivedFrames().isEmpty(); }, 10'000));
    SimSettings otherModel;
    otherModel.baudRate = 0;
    otherModel.modelByte = 0x42;
    radios[1].configure(otherModel);
    start();
    frame->session().setBand("400-470MHz", BandSource::DataFile);
    frame->codeplug().fillNewChannel(1, mhz("446.00625"));
    FleetWindow* window = open();
    ASSERT_TRUE(
        run(window, {held.devicePath(), radios[1].devicePath(), radios[0].devicePath()}, 0));
    const QString inUse = row(window, held.devicePath())->text(1);
    EXPECT_TRUE(inUse.startsWith("failed: ") && inUse.contains("in use by")) << inUse.toStdString();
    if (!serialLockFolder().isEmpty()) {
        EXPECT_TRUE(inUse.contains(
            QStringLiteral("in use by qelta70-cli, process %1").arg(tool.processId())))
            << inUse.toStdString();
    }
    EXPECT_EQ(row(window, radios[1].devicePath())->text(1), "failed: the radio is not a QELTA70");
    EXPECT_TRUE(row(window, radios[0].devicePath())->text(1).startsWith("OK "));
    tool.waitForFinished(30'000);
}

} // namespace

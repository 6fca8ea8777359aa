#include "FrameFixture.h"
#include "RadioDialogJob.h"
#include "RadioSimulator.h"
#include "radio/gui/RadioCommands.h"

#include "radio/DeviceLock.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

const QString PortErrorCaption = QStringLiteral("通信端口错误");
const QString CannotOpenChinese = QStringLiteral("不能打开通信端口，请选择另外的通信端口！");

// What the three radio dialogs share: each opens the chosen port before it shows, and opens it
// again when it was lost while the dialog showed.
class RadioDialogsTest : public FrameFixture {
protected:
    // One radio dialog: how the program opens it, the button that starts an operation on the
    // radio, and what it says when its port cannot open.
    struct Dialog {
        const char* name;
        std::function<void(MainWindow&)> open;
        const char* start;
        QString cannotOpen;
        QString caption;
    };

    static std::vector<Dialog> dialogs() {
        const auto byAction = [](const char* name) {
            return [name](MainWindow& frame) {
                frame.findChild<QAction*>(QLatin1String(name))->trigger();
            };
        };
        return {
            {"read", byAction("MDIProRead"), "CmdStart",
             QStringLiteral("Could not open the Communication port."), QStringLiteral("Error")},
            {"write", byAction("MDIProWrite"), "Command1", CannotOpenChinese, PortErrorCaption},
            {"test mode", [](MainWindow& frame) { frame.findChild<RadioCommands*>()->testMode(); },
             "Command1", CannotOpenChinese, PortErrorCaption},
        };
    }

    void useDevice(const QString& path) {
        temp.write("[Ports]\r\nCOM1=" + path.toUtf8() + "\r\n[Option]\r\nCOM=1\r\n");
    }

    void expectCannotOpen(const Dialog& d, const MessageRequest& m, const QString& device) {
        EXPECT_EQ(m.text, d.cannotOpen);
        EXPECT_EQ(m.caption, d.caption);
        EXPECT_TRUE(m.informativeText.contains(device)) << m.informativeText.toStdString();
        // A missing device needs no group membership.
        EXPECT_FALSE(m.informativeText.contains("dialout")) << m.informativeText.toStdString();
    }
};

TEST_F(RadioDialogsTest, PortThatCannotOpenIsNamedOverTheMainWindowAndTheDialogNeverShows) {
    const QString missing = QDir(temp.dir()).filePath("no-such-device");
    for (const Dialog& d : dialogs()) {
        SCOPED_TRACE(d.name);
        useDevice(missing);
        start();
        const qsizetype before = prompts.messages().size();
        bool shown = false;
        QObject call; // ends the callback with this case's locals
        QTimer::singleShot(0, &call, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        d.open(*frame);
        EXPECT_FALSE(shown);
        ASSERT_EQ(prompts.messages().size(), before + 1);
        expectCannotOpen(d, prompts.messages().constLast(), missing);
        EXPECT_EQ(prompts.parents().constLast().data(), frame.get());
    }
}

TEST_F(RadioDialogsTest, PortLostWhileShowingThatCannotOpenAgainIsNamedOverTheDialog) {
    for (const Dialog& d : dialogs()) {
        SCOPED_TRACE(d.name);
        RadioSimulator radio;
        ASSERT_TRUE(radio.start());
        const QString device = radio.devicePath();
        useDevice(device);
        start();
        const qsizetype before = prompts.messages().size();
        withModalOpenedBy([&] { d.open(*frame); },
                          [&](QWidget* dialog) {
                              radio.hangUp(); // the pulled cable takes the device with it
                              auto* button = dialog->findChild<QPushButton*>(d.start);
                              ASSERT_TRUE(button);
                              // An operation on the pulled cable finds the port lost, unless the
                              // port has noticed already; then the port is opened again, which
                              // fails.
                              const auto cannotOpenShown = [&] {
                                  return prompts.messages().size() > before &&
                                         prompts.messages().constLast().text == d.cannotOpen;
                              };
                              for (int click = 0; click < 2 && !cannotOpenShown(); ++click)
                                  clickAndWait(*static_cast<RadioDialog*>(dialog), button);
                              ASSERT_TRUE(cannotOpenShown())
                                  << prompts.texts().join('|').toStdString();
                              expectCannotOpen(d, prompts.messages().constLast(), device);
                              // Every message, the lost connection's too, over the dialog.
                              for (qsizetype i = before; i < prompts.parents().size(); ++i)
                                  EXPECT_EQ(prompts.parents().at(i).data(), dialog) << i;
                              dialog->close();
                          });
    }
}

// A device another program holds (here the tool, as a program of its own, in the middle of
// a read from a radio that never answers) is refused as in use, naming that process, with no
// advice about permissions; the tool's read is not disturbed.
TEST_F(RadioDialogsTest, ADeviceAnotherProgramHoldsIsReportedInUse) {
    RadioSimulator radio;
    ASSERT_TRUE(radio.start());
    radio.faults().silent = true;
    QProcess tool;
    tool.start(QStringLiteral(CLI_PROGRAM), {"read", "--port", radio.devicePath(), "--output",
                                             QDir(temp.dir()).filePath("read.QL7")});
    ASSERT_TRUE(tool.waitForStarted());
    // The tool sends its entry code once it holds the device.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !radio.receivedFrames().isEmpty(); }, 10'000));
    for (const Dialog& d : dialogs()) {
        SCOPED_TRACE(d.name);
        useDevice(radio.devicePath());
        start();
        const qsizetype before = prompts.messages().size();
        d.open(*frame);
        ASSERT_EQ(prompts.messages().size(), before + 1);
        const MessageRequest& m = prompts.messages().constLast();
        EXPECT_EQ(m.text, d.cannotOpen);
        EXPECT_TRUE(m.informativeText.startsWith(radio.devicePath() +
                                                 ": The device is in use by another program"))
            << m.informativeText.toStdString();
        if (!serialLockFolder().isEmpty()) {
            EXPECT_TRUE(m.informativeText.contains(
                QStringLiteral("(qelta70-cli, process %1)").arg(tool.processId())))
                << m.informativeText.toStdString();
        }
        for (const char* advice : {"usermod", "group", "ermission"})
            EXPECT_FALSE(m.informativeText.contains(advice)) << m.informativeText.toStdString();
    }
    // The tool's read went on to its own end: six tries without an answer.
    // (The radio takes in what the tool sends while this event loop runs.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 15'000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(said.contains("no answer from the radio")) << said.toStdString();
    EXPECT_FALSE(said.contains("in use")) << said.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return radio.receivedFrames().size() == 6; }, 1000))
        << radio.receivedFrames().size();
}

} // namespace

/*
 * Drives the test-mode dialog of the started program against a simulated radio. It checks the
 * dialog's fields, buttons and layout, what a read-out shows, and the frames and memory a write
 * leaves behind. It also checks how failures, repeated clicks and Escape are handled. SetUp
 * restarts the simulator with the Alignment bytes at A0E0 and points COM1 at it. withTestDialog
 * opens the dialog through RadioCommands::testMode, runs the test body from a zero-delay timer
 * while the dialog is modal, then closes it. The last test does the same through the separate
 * simulator program and its image file on disk.
 */
#include "radio/gui/TestModeDialog.h"
#include "FrameFixture.h"
#include "RadioDialogJob.h"
#include "RadioSimulator.h"
#include "radio/Frames.h"
#include "radio/gui/AlignField.h"
#include "radio/gui/RadioCommands.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Message and caption expected for a failed read-out, and for a failed write unless the radio is
// of another model; FailuresShowTheirMessage compares them exactly.
const QString ConnectionFailed =
    QStringLiteral("通信连接失败，请检查连接是否正确或对讲机电源是否打开。");
const QString PortErrorCaption = QStringLiteral("通信端口错误");
// Entry and End are counted among the sent frames, to tell how many handshakes were tried and
// whether an operation closed with the end command.
const QByteArray Entry = Frames::entryCode();
const QByteArray End = Frames::endCommand();

// The alignment bytes A0E0..A0FF of the simulated radio: every byte different.
const QByteArray Alignment =
    QByteArray::fromHex("C8776E01280281828384858687882303320450052806A1A2A3A4A5A6A7A8A9AA");

// The started program with COM1 leading to a simulated radio; the test-mode dialog is opened
// by its command, as Tool > Test Mode... would if it were enabled.
class TestModeDialogTest : public FrameFixture {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        radio.configure(SimSettings{0});
        // A0E0..A0FF now hold the 32 Alignment bytes. A read-out therefore shows 0x6E = 110 from
        // A0E2 in Text1, 0x28 = 40 from A0E4 in Text2, and 0x81..0x88 = 129..136 from A0E6..A0ED
        // in MOD1..MOD8.
        radio.memory().replace(0xA0E0, Alignment.size(), Alignment);
        writeSettings();
        start();
    }

    // COM1 leads to `device`, or to the simulator's device when `device` is empty. Every caller
    // runs start() afterwards, so the started program is the one that sees this file.
    void writeSettings(const QString& device = {}) {
        temp.write("[Ports]\r\nCOM1=" + (device.isEmpty() ? radio.devicePath() : device).toUtf8() +
                   "\r\n[Option]\r\nCOM=1\r\n");
    }

    // Opens the dialog; `use` acts on it while it is open, and it is closed afterwards. A dialog
    // still open at the deadline fails the test.
    void withTestDialog(const std::function<void(TestModeDialog&)>& use) {
        // Held for the whole call, so the deadline spans both the opening and the closing of the
        // dialog.
        const ModalDeadline deadline;
        bool seen = false;
        // Tied to this call, so that a dialog that never opens leaves no pending call behind.
        QObject call;
        // The zero-delay timer fires from the event loop that runs while the dialog is modal, so
        // the body acts on the open dialog. testMode() below returns only after the dialog has
        // closed.
        QTimer::singleShot(0, &call, [&] {
            // Any other modal widget, or none, leaves `seen` false, so the EXPECT after testMode()
            // fails instead of the body acting on the wrong window.
            auto* dialog = qobject_cast<TestModeDialog*>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (!dialog)
                return;
            use(*dialog);
            // Closing here ends the modal loop, which is what lets testMode() return.
            dialog->close();
            EXPECT_FALSE(dialog->isVisible());
        });
        frame->findChild<RadioCommands*>()->testMode();
        EXPECT_TRUE(seen) << "the dialog did not open";
    }

    // Looks up a descendant by object name and type. A missing one is reported with its name and
    // comes back null, so callers that dereference it ASSERT first where it matters.
    template <typename T> static T* child(QWidget* dialog, const char* name) {
        auto* widget = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Clicks the button and waits for the operation it started.
    static void click(TestModeDialog& dialog, const char* button) {
        // clickAndWait's result is expected true even for a click on the disabled CmdStart, as in
        // FieldsButtonsAndLayout.
        EXPECT_TRUE(clickAndWait(dialog, child<QPushButton>(&dialog, button)));
    }

    static QString text(TestModeDialog& dialog, const char* field) {
        return child<AlignField>(&dialog, field)->text();
    }

    // The 50 ms wait lets frames still on the line reach the simulator before the list is taken.
    // That way an empty or exact list also means nothing more was sent.
    QList<QByteArray> framesSettled() {
        QTest::qWait(50);
        return radio.receivedFrames();
    }

    // One simulator for the whole fixture: cases restart and reconfigure it rather than make a new
    // one.
    RadioSimulator radio;
};

TEST_F(TestModeDialogTest, FieldsButtonsAndLayout) {
    QAction* item = action("MDIProTest");
    ASSERT_TRUE(item);
    // The menu item is disabled but visible, so the dialog is reached only through
    // RadioCommands::testMode.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isVisible());
    withTestDialog([&](TestModeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("调整参数"));
        EXPECT_EQ(child<QPushButton>(&dialog, "Command1")->text(), QStringLiteral("读出"));
        // Before a read-out only Command1 can be used; CmdStart stays disabled until values have
        // come from the radio.
        EXPECT_TRUE(child<QPushButton>(&dialog, "Command1")->isEnabled());
        EXPECT_EQ(child<QPushButton>(&dialog, "CmdStart")->text(), QStringLiteral("写入(&W)"));
        EXPECT_FALSE(child<QPushButton>(&dialog, "CmdStart")->isEnabled());
        const struct {
            const char* name;
            const char* label;
            const char* text;
            // Positions are in twips and converted with the dialog's own scale, so the check does
            // not depend on the screen's resolution.
            int labelLeft, fieldLeft, top;
        } fields[] = {
            {"Text1", "高功率：", "0", 360, 2040, 360},
            {"Text2", "低功率：", "0", 360, 2040, 840},
            {"Text3", "亚音宽带频偏", "0", 360, 2040, 1560},
            {"Text4", "亚音窄带频偏", "0", 360, 2040, 2040},
            {"Text5", "数字亚音宽带频偏", "0", 360, 2040, 2760},
            {"Text6", "数字亚音窄带频偏", "0", 360, 2040, 3240},
            {"MOD1", "频偏1(低端)：", "255", 3600, 5160, 240},
            {"MOD2", "频偏2：", "255", 3600, 5160, 720},
            {"MOD3", "频偏3：", "255", 3600, 5160, 1200},
            {"MOD4", "频偏4：", "255", 3600, 5160, 1680},
            {"MOD5", "频偏5：", "255", 3600, 5160, 2160},
            {"MOD6", "频偏6：", "255", 3600, 5160, 2640},
            {"MOD7", "频偏7：", "255", 3600, 5160, 3120},
            {"MOD8", "频偏8(高端)：", "255", 3600, 5160, 3600},
        };
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            auto* field = child<AlignField>(&dialog, f.name);
            // Each label is named Lbl plus its field's name, for example LblMOD3.
            auto* label = child<QLabel>(&dialog, (std::string("Lbl") + f.name).c_str());
            ASSERT_TRUE(field && label);
            EXPECT_EQ(field->text(), QString::fromUtf8(f.text));
            EXPECT_EQ(label->text(), QString::fromUtf8(f.label));
            EXPECT_TRUE(field->isVisible());
            // Label and field share the top. The left edges are 360 and 2040 twips for
            // Text1..Text6, and 3600 and 5160 for MOD1..MOD8.
            EXPECT_EQ(field->geometry().topLeft(),
                      QPoint(twipsToPixelsX(dialog, f.fieldLeft), twipsToPixelsY(dialog, f.top)));
            EXPECT_EQ(label->geometry().topLeft(),
                      QPoint(twipsToPixelsX(dialog, f.labelLeft), twipsToPixelsY(dialog, f.top)));
        }
        // The write button does nothing before a read-out.
        click(dialog, "CmdStart");
        EXPECT_TRUE(framesSettled().isEmpty());
    });
    // No message either: the disabled button ignores the click rather than refusing it with a
    // prompt.
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(TestModeDialogTest, ReadOutShowsTheRadioAndAnEmptiedFieldIsWrittenAsZero) {
    withTestDialog([&](TestModeDialog& dialog) {
        click(dialog, "Command1");
        const struct {
            const char* name;
            const char* text;
        } shown[] = {{"Text1", "110"}, {"Text2", "40"}, {"MOD1", "129"}, {"MOD2", "130"},
                     {"MOD3", "131"},  {"MOD4", "132"}, {"MOD5", "133"}, {"MOD6", "134"},
                     {"MOD7", "135"},  {"MOD8", "136"}, {"Text3", "35"}, {"Text4", "50"},
                     {"Text5", "80"},  {"Text6", "40"}};
        // Each field shows its byte as a decimal, for example MOD1 129 from 0x81 at A0E6 and Text3
        // 35 from 0x23 at A0EE.
        for (const auto& s : shown)
            EXPECT_EQ(text(dialog, s.name), QString::fromUtf8(s.text)) << s.name;
        EXPECT_TRUE(child<QPushButton>(&dialog, "CmdStart")->isEnabled());
        // Each read request is 'R' (0x52), a count of 0x10 = 16 bytes and a big-endian start
        // address. The two requests, at A0E0 and at A0F0, cover all 32 alignment bytes.
        EXPECT_EQ(framesSettled(), (QList<QByteArray>{Entry, QByteArray::fromHex("5210A0E0"),
                                                      QByteArray::fromHex("5210A0F0")}));

        // MOD3 emptied and left reads "0" and goes out as 0x00.
        auto* mod3 = child<AlignField>(&dialog, "MOD3");
        // Typing "9.9 " keeps only the digits, so the field reads 99; the two backspaces after
        // that leave it empty.
        mod3->setFocus();
        mod3->selectAll();
        QTest::keyClick(mod3, Qt::Key_Backspace);
        QTest::keyClicks(mod3, "9.9 ");
        EXPECT_EQ(mod3->text(), "99");
        QTest::keyClick(mod3, Qt::Key_Backspace);
        QTest::keyClick(mod3, Qt::Key_Backspace);
        EXPECT_EQ(mod3->text(), "");
        // Text6 set to 7 so the write can be seen changing A0F4 from 0x28 to 0x07.
        child<AlignField>(&dialog, "Text6")->setText("7");
        // Cleared so that only the write's frames are compared afterwards.
        radio.clearReceivedFrames();
        click(dialog, "CmdStart");
        // The emptied MOD3 reads "0" once the write has run.
        EXPECT_EQ(mod3->text(), "0");
        EXPECT_FALSE(dialog.isBusy());
        EXPECT_TRUE(child<QPushButton>(&dialog, "CmdStart")->isEnabled());
    });
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    // Each write frame is 'W' (0x57), a byte count, a big-endian address and the data. Text1 goes
    // to A0E2 and Text2 to A0E4. Nine bytes from A0E6 carry MOD1..MOD8, with MOD3 now 00, plus
    // Text3 0x23 at A0EE. Text4..Text6 go to A0F0, A0F2 and A0F4. The odd addresses between them
    // are never sent.
    EXPECT_EQ(framesSettled(), (QList<QByteArray>{
                                   Entry,
                                   QByteArray::fromHex("5701A0E26E"),
                                   QByteArray::fromHex("5701A0E428"),
                                   QByteArray::fromHex("5709A0E6818200848586878823"),
                                   QByteArray::fromHex("5701A0F032"),
                                   QByteArray::fromHex("5701A0F250"),
                                   QByteArray::fromHex("5701A0F407"),
                                   End,
                               }));
    // Only MOD3 at A0E8 and Text6 at A0F4 differ from the radio's earlier bytes; the unsent bytes
    // at the odd addresses keep their Alignment values.
    QByteArray expected = Alignment;
    expected[0xA0E8 - 0xA0E0] = 0x00;
    expected[0xA0F4 - 0xA0E0] = 0x07;
    EXPECT_EQ(radio.memory().mid(0xA0E0, Alignment.size()), expected);
}

// The fields stay editable while a write runs, and a frame takes the values as they are when it
// is built: a value typed after the first frame went out is in the second.
TEST_F(TestModeDialogTest, AValueChangedDuringTheWriteGoesIntoTheFramesNotYetSent) {
    SimSettings slow;
    slow.turnaround = std::chrono::milliseconds(100); // time to type before the reply
    radio.configure(slow);
    withTestDialog([&](TestModeDialog& dialog) {
        click(dialog, "Command1");
        radio.clearReceivedFrames();
        // Fires as the simulator receives the Text1 frame. Setting Text2 to 41 there must show as
        // 0x29 in the next frame, at A0E4. The dialog is the context, so the connection cannot
        // outlive it, and it is dropped before the close.
        const auto type = QObject::connect(
            &radio, &RadioSimulator::frameReceived, &dialog, [&](const QByteArray& sent) {
                if (sent == QByteArray::fromHex("5701A0E26E"))
                    child<AlignField>(&dialog, "Text2")->setText("41");
            });
        click(dialog, "CmdStart");
        QObject::disconnect(type);
    });
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    const QList<QByteArray> frames = framesSettled();
    // The Text1 frame still carries 110 = 0x6E, because it was built before Text2 changed.
    EXPECT_TRUE(frames.contains(QByteArray::fromHex("5701A0E26E")));
    EXPECT_TRUE(frames.contains(QByteArray::fromHex("5701A0E429")));
    EXPECT_EQ(radio.memory().at(0xA0E4), char(41));
}

TEST_F(TestModeDialogTest, FailuresShowTheirMessage) {
    struct Case {
        const char* name;
        bool write; // the failure hits the write, after a read-out that succeeded
        std::function<void(RadioSimulator&)> arrange;
        QString text;
        QString caption;
        // The counts cover only the frames after the list was cleared, that is, the failing
        // operation alone.
        int entryCodes;
        int endCommands;
    };
    // No reply at all, so the handshake is tried four times: four entry codes in both silent rows.
    const auto silent = [](RadioSimulator& r) { r.faults().silent = true; };
    // Model byte 0x30: a read-out reports this as a connection failure, while a write shows
    // modelText under errorCaption.
    const auto otherModel = [](RadioSimulator& r) {
        SimSettings s = r.settings();
        s.modelByte = 0x30;
        r.configure(s);
    };
    // Only the handshake is answered; the first read request then gets no reply.
    const auto stops = [](RadioSimulator& r) { r.faults().stopAfterRequests = 1; };
    // After the read-out's three requests, only the write's handshake is answered.
    const auto stopsAfterWriteHandshake = [](RadioSimulator& r) {
        r.faults().stopAfterRequests = 4;
    };
    const QString modelText = QStringLiteral("错误！请检查对讲机类型。");
    const QString errorCaption = QStringLiteral("错误");
    // Each failed read-out ends with the end command. A failed write sends it only for the other
    // model, and a silent radio gets four entry codes either way.
    const Case cases[] = {
        {"read-out, no radio", false, silent, ConnectionFailed, PortErrorCaption, 4, 1},
        {"read-out, other model", false, otherModel, ConnectionFailed, PortErrorCaption, 1, 1},
        {"read-out, no reply", false, stops, ConnectionFailed, PortErrorCaption, 1, 1},
        {"write, no radio", true, silent, ConnectionFailed, PortErrorCaption, 4, 0},
        {"write, other model", true, otherModel, modelText, errorCaption, 1, 1},
        {"write, no reply", true, stopsAfterWriteHandshake, ConnectionFailed, PortErrorCaption, 1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts the simulator, clears its faults and restarts the program. Prompts
        // keep earlier cases' messages, hence the count taken as `before`.
        ASSERT_TRUE(radio.start());
        radio.configure(SimSettings{0});
        radio.faults() = {};
        writeSettings();
        start();
        const qsizetype before = prompts.messages().size();
        withTestDialog([&](TestModeDialog& dialog) {
            if (c.write) {
                click(dialog, "Command1");
                ASSERT_TRUE(child<QPushButton>(&dialog, "CmdStart")->isEnabled());
            }
            // For a write case the fault is arranged only after the read-out, so that read-out
            // succeeds and enables CmdStart.
            c.arrange(radio);
            radio.clearReceivedFrames();
            click(dialog, c.write ? "CmdStart" : "Command1");
            EXPECT_FALSE(dialog.isBusy());
            // Shown over the dialog, not the main window behind it.
            ASSERT_EQ(prompts.parents().size(), before + 1);
            EXPECT_EQ(prompts.parents().constLast().data(), &dialog);
            // A failed read-out leaves CmdStart disabled, while a failed write after a good
            // read-out leaves it enabled; so the expected state equals c.write.
            EXPECT_EQ(child<QPushButton>(&dialog, "CmdStart")->isEnabled(), c.write);
        });
        ASSERT_EQ(prompts.messages().size(), before + 1);
        EXPECT_EQ(prompts.messages().constLast().text, c.text);
        EXPECT_EQ(prompts.messages().constLast().caption, c.caption);
        EXPECT_EQ(prompts.messages().constLast().icon, QMessageBox::Warning);
        const QList<QByteArray> frames = framesSettled();
        EXPECT_EQ(frames.count(Entry), c.entryCodes);
        EXPECT_EQ(frames.count(End), c.endCommands);
    }
}

TEST_F(TestModeDialogTest, FailedSecondReadKeepsTheFirstBlocksValues) {
    radio.faults().stopAfterRequests = 2; // the handshake and the first read are answered
    withTestDialog([&](TestModeDialog& dialog) {
        // Values of neither the radio nor the defaults, so that any write to them shows.
        for (const char* name : {"Text1", "MOD8", "Text3", "Text4", "Text5", "Text6"})
            child<AlignField>(&dialog, name)->setText("7");
        click(dialog, "Command1");
        // Text1 (A0E2), MOD8 (A0ED) and Text3 (A0EE) lie in the first 16-byte block from A0E0.
        // Text4..Text6 (A0F0..A0F4) lie in the unanswered second block and keep 7.
        EXPECT_EQ(text(dialog, "Text1"), "110");
        EXPECT_EQ(text(dialog, "MOD8"), "136");
        EXPECT_EQ(text(dialog, "Text3"), "35");
        for (const char* name : {"Text4", "Text5", "Text6"})
            EXPECT_EQ(text(dialog, name), "7") << name;
        // A partial read-out does not enable the write.
        EXPECT_FALSE(child<QPushButton>(&dialog, "CmdStart")->isEnabled());
    });
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first().text, ConnectionFailed);
    // The failed read-out still closes with the end command.
    EXPECT_EQ(framesSettled().constLast(), End);
}

TEST_F(TestModeDialogTest, SecondClicksAndClosingDuringAnOperationDoNothing) {
    SimSettings slow;
    slow.turnaround = std::chrono::milliseconds(100);
    radio.configure(slow);
    bool busy = false;
    bool closed = true;
    withTestDialog([&](TestModeDialog& dialog) {
        // Runs while the dialog waits for the reply to the first read request. The second Command1
        // click, close(), and Escape on both the dialog and MOD1 must all be ignored while it is
        // busy.
        const auto poke = QObject::connect(
            &radio, &RadioSimulator::frameReceived, &dialog, [&](const QByteArray& sent) {
                if (sent != QByteArray::fromHex("5210A0E0"))
                    return;
                busy = dialog.isBusy();
                QTest::mouseClick(child<QPushButton>(&dialog, "Command1"), Qt::LeftButton);
                dialog.close();
                QTest::keyClick(&dialog, Qt::Key_Escape);
                QTest::keyClick(child<AlignField>(&dialog, "MOD1"), Qt::Key_Escape);
                closed = !dialog.isVisible();
            });
        click(dialog, "Command1");
        QObject::disconnect(poke);
        EXPECT_FALSE(dialog.isBusy());
        EXPECT_TRUE(child<QPushButton>(&dialog, "CmdStart")->isEnabled());
    });
    EXPECT_TRUE(busy);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    // A single entry code means the second Command1 click started no new read-out.
    EXPECT_EQ(framesSettled().count(Entry), 1);
}

TEST_F(TestModeDialogTest, EscapeInAFieldClosesTheDialog) {
    // Escape in a Text or a MOD field closes the dialog rather than being taken by the field.
    for (const char* name : {"Text1", "Text6", "MOD5"}) {
        SCOPED_TRACE(name);
        bool closed = false;
        withTestDialog([&](TestModeDialog& dialog) {
            auto* field = child<AlignField>(&dialog, name);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed);
    }
}

// As a user tries it with the simulator program: read out, change MOD3, write, read out again;
// the saved image differs from the one before only at MOD3's address.
TEST_F(TestModeDialogTest, SimulatorProgramChangesOnlyTheChangedValue) {
    QTemporaryDir dir;
    const QString linkPath = dir.filePath("radio");
    const QString imagePath = dir.filePath("radio.img");
    {
        // Every byte outside the alignment area is 0xFF, so a stray write anywhere shows in the
        // byte-by-byte comparison below.
        QByteArray seeded(RadioSimulator::MemorySize, char(0xFF));
        seeded.replace(0xA0E0, Alignment.size(), Alignment);
        QFile image(imagePath);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(seeded);
    }
    QProcess sim;
    // The simulator counts as up once it has written to its output within 5 s.
    const auto startSim = [&] {
        sim.start(QStringLiteral(SIM_PROGRAM),
                  {"--link", linkPath, "--image", imagePath, "--baud", "0"});
        return sim.waitForReadyRead(5000);
    };
    // Returns the saved image, or an empty array if the process does not end in time or the file
    // cannot be opened.
    const auto stopSim = [&] {
        sim.terminate(); // saves the image
        QFile image(imagePath);
        return sim.waitForFinished(5000) && image.open(QIODevice::ReadOnly) ? image.readAll()
                                                                            : QByteArray();
    };
    // The image as the simulator keeps it before anything is written.
    ASSERT_TRUE(startSim()) << sim.readAllStandardError().toStdString();
    // Taken from the simulator rather than from `seeded`, so both sides of the comparison are
    // images the simulator saved.
    const QByteArray before = stopSim();
    ASSERT_EQ(before.size(), RadioSimulator::MemorySize);
    ASSERT_TRUE(startSim()) << sim.readAllStandardError().toStdString();
    writeSettings(linkPath);
    start();
    withTestDialog([&](TestModeDialog& dialog) {
        click(dialog, "Command1");
        ASSERT_EQ(text(dialog, "MOD3"), "131");
        child<AlignField>(&dialog, "MOD3")->setText("77");
        click(dialog, "CmdStart");
        // Setting MOD3 to 1 before the second read-out shows that the 77 comes back from the
        // radio.
        child<AlignField>(&dialog, "MOD3")->setText("1");
        click(dialog, "Command1");
        EXPECT_EQ(text(dialog, "MOD3"), "77");
    });
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    const QByteArray after = stopSim();
    ASSERT_EQ(after.size(), before.size());
    QList<int> changed;
    for (int address = 0; address < after.size(); ++address)
        if (after.at(address) != before.at(address))
            changed << address;
    // MOD3 is the third deviation byte: A0E6 + 2 = A0E8. The other values are written back
    // unchanged and leave no difference.
    EXPECT_EQ(changed, QList<int>{0xA0E8});
    EXPECT_EQ(uint8_t(after.at(0xA0E8)), 77);
}

} // namespace

/*
 * Exercises the write dialog of the started program, opened by the MDIProWrite action, against a
 * simulated radio. Through it the tests cover the write path from the channel plan to the radio's
 * memory. SetUp moves XDG_DATA_HOME to a temporary directory and points COM1 at the simulator;
 * writeSettings sets the stored write mode. The tests cover the controls, the alignment fields'
 * input rules, and how the stored mode picks the checked option and the button's caption and
 * colour. They also cover each mode's frames, refusals before anything is sent, failure messages,
 * clicks ignored during a write, burn-in, and round trips through the read dialog and the
 * simulator program's image.
 */
#include "radio/gui/WriteDialog.h"
#include "FrameFixture.h"
#include "PlanText.h"
#include "RadioDialogJob.h"
#include "RadioSimulator.h"
#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "codeplug/Codeplug.h"
#include "codeplug/ToneList.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"
#include "radio/gui/AlignField.h"
#include "radio/gui/ReadDialog.h"
#include "ui/SegmentedProgressBar.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace std::chrono_literals;

// Expected for a silent radio, for one that stops answering, and for burn-in on a lost line.
const QString ConnectionFailed =
    QStringLiteral("通信连接失败，请检查连接是否正确或对讲机电源是否打开。");
const QString PortErrorCaption = QStringLiteral("通信端口错误");

// The started program with COM1 leading to a simulated radio, writing through Program > Write
// Data to Radio.
class WriteDialogTest : public FrameFixture {
protected:
    void SetUp() override {
        // QStandardPaths takes data locations from XDG_DATA_HOME on Linux, so the program's data
        // files land in dataHome. The old value is kept for TearDown.
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        SimSettings fast;
        fast.baudRate = 0;
        // Rate 0 for a quick line; SecondClickAndClosingDuringAWriteDoNothing slows it
        // deliberately.
        radio.configure(fast);
        writeSettings();
        start();
    }

    void TearDown() override {
        // Restored only after the base teardown, so anything done in FrameFixture::TearDown still
        // sees the temporary directory.
        FrameFixture::TearDown();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // COM1 leads to `device` (the radio when empty); `option` is the stored write mode.
    void writeSettings(const QByteArray& option = {}, bool withOption = false,
                       const QString& device = {}) {
        QByteArray text =
            "[Ports]\r\nCOM1=" + (device.isEmpty() ? radio.devicePath() : device).toUtf8() + "\r\n";
        text += "[Option]\r\nMODEL=0\r\n";
        // The option line appears only when withOption is set. So writeSettings("", true) stores
        // an empty mode, while writeSettings() stores none at all.
        if (withOption)
            text += "option=" + option + "\r\n";
        temp.write(text);
    }

    Codeplug& codeplug() { return frame->codeplug(); }

    template <typename T> static T* child(QWidget* dialog, const char* name) {
        auto* widget = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Ctrl+W's menu item; `use` acts on the open dialog, which is closed afterwards.
    void withWriteDialog(const std::function<void(WriteDialog&)>& use) {
        // A modal widget of another type fails the EXPECT and is closed without running `use`.
        withModal(action("MDIProWrite"), [&](QWidget* modal) {
            auto* dialog = qobject_cast<WriteDialog*>(modal);
            EXPECT_TRUE(dialog);
            if (dialog)
                use(*dialog);
            modal->close();
            EXPECT_FALSE(modal->isVisible());
        });
    }

    void clickStart(WriteDialog& dialog) {
        EXPECT_TRUE(clickAndWait(dialog, child<QPushButton>(&dialog, "CmdStart")));
    }

    // A radio button takes clicks on its mark and its text only.
    static void clickMode(QRadioButton* button) {
        // QTest clicks a widget's centre by default, which on a wide radio button may lie past its
        // text; x = 4 lands on the mark.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }

    // A finished write ends with the end command, so its arrival within 2 s marks the write as
    // complete on the radio's side.
    bool waitForEnd() {
        return QTest::qWaitFor(
            [&] { return radio.receivedFrames().contains(Frames::endCommand()); }, 2000);
    }

    // Returns the first 'W' frame whose bytes 2..3, read big-endian, equal `address`. It is empty
    // when no such frame was sent, which tests use to show that a block was not written.
    QByteArray writeFrameAt(uint16_t address) const {
        for (const QByteArray& sent : radio.receivedFrames())
            if (sent.startsWith('W') && Frames::fromBigEndian16(sent, 2) == address)
                return sent;
        return {};
    }

    // Reads the settings file from disk on each call, so it reflects what the dialog has stored by
    // then.
    QString storedMode() const {
        return SettingsFile(temp.path())
            .value(SettingsKeys::OptionSection, SettingsKeys::WriteMode);
    }

    // Temporary directory used as XDG_DATA_HOME; it goes with the fixture.
    QTemporaryDir dataHome;
    QByteArray previousDataHome;
    RadioSimulator radio;
};

TEST_F(WriteDialogTest, ControlsAndDefaults) {
    EXPECT_EQ(action("MDIProWrite")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    withWriteDialog([&](WriteDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("向对讲机写数据"));
        EXPECT_EQ(child<QPushButton>(&dialog, "CmdStart")->text(), QStringLiteral("写入(&W)"));
        EXPECT_EQ(child<QPushButton>(&dialog, "Command1")->text(), QStringLiteral("老化(&A）"));
        const struct {
            const char* name;
            const char* caption;
            bool shown;
        } modes[] = {{"Option1", "写频", true},
                     {"Option2", "写频+老化", false},
                     {"Option3", "初始化写频", true},
                     {"Option4", "频率递增", false}};
        auto* frame2 = child<QWidget>(&dialog, "Frame2");
        // Option2 and Option4 exist inside Frame2 but are hidden. With no mode stored, none of the
        // four is checked.
        for (const auto& mode : modes) {
            auto* button = child<QRadioButton>(&dialog, mode.name);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->parentWidget(), frame2);
            EXPECT_EQ(button->text(), QString::fromUtf8(mode.caption));
            EXPECT_EQ(button->isVisibleTo(&dialog), mode.shown) << mode.name;
            EXPECT_FALSE(button->isChecked()) << mode.name;
        }
        const struct {
            const char* name;
            const char* label;
            const char* text;
            QColor colour;
        } fields[] = {
            {"Txt1", "发射频率：", "200", Qt::black},
            {"Txt2", "电池低压电平：", "119", Qt::black},
            {"Txt3", "高功率：", "110", QColor(0, 0, 128)},
            {"Txt4", "低功率：", "40", QColor(0, 0, 128)},
            {"MOD1", "频偏1(低端)：", "255", QColor(128, 128, 0)},
            {"MOD2", "频偏2：", "240", QColor(128, 128, 0)},
            {"MOD3", "频偏3：", "220", QColor(128, 128, 0)},
            {"MOD4", "频偏4：", "210", QColor(128, 128, 0)},
            {"MOD5", "频偏5：", "190", QColor(128, 128, 0)},
            {"MOD6", "频偏6：", "180", QColor(128, 128, 0)},
            {"MOD7", "频偏7：", "170", QColor(128, 128, 0)},
            {"MOD8", "频偏8(高端)：", "160", QColor(128, 128, 0)},
            {"Txt9", "亚音宽带频偏", "35", QColor(0, 128, 0)},
            {"Txt11", "亚音窄带频偏", "50", QColor(0, 128, 0)},
            {"Txt13", "数字亚音宽带频偏", "80", QColor(0, 128, 128)},
            {"Txt15", "数字亚音窄带频偏", "40", QColor(0, 128, 128)},
        };
        auto* frame1 = child<QWidget>(&dialog, "Frame1");
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            auto* field = child<AlignField>(&dialog, f.name);
            auto* label = child<QLabel>(&dialog, (std::string("Lbl") + f.name).c_str());
            ASSERT_TRUE(field && label);
            EXPECT_EQ(field->parentWidget(), frame1);
            EXPECT_EQ(field->text(), QString::fromUtf8(f.text));
            EXPECT_EQ(label->text(), QString::fromUtf8(f.label));
            EXPECT_EQ(field->palette().color(QPalette::Text), f.colour);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), f.colour);
            // Txt1 is the only hidden field; its default 200 is still written, as 0xC8 at A0E0 in
            // an initialising write.
            const bool shown = std::string(f.name) != "Txt1";
            EXPECT_EQ(field->isVisibleTo(&dialog), shown);
            EXPECT_EQ(label->isVisibleTo(&dialog), shown);
            // Only the relative placing is checked: each label sits level with its field and to
            // its left.
            EXPECT_EQ(label->geometry().top(), field->geometry().top());
            EXPECT_LT(label->geometry().left(), field->geometry().left());
        }
        // The arrows sit at the right edge of Txt2 and step its value.
        auto* txt2 = child<AlignField>(&dialog, "Txt2");
        auto* upDown = child<QWidget>(&dialog, "UpDown1");
        ASSERT_TRUE(txt2 && upDown);
        EXPECT_EQ(upDown->geometry().left(), txt2->geometry().right() + 1);
        EXPECT_LT(txt2->width(), child<AlignField>(&dialog, "Txt3")->width());
        // Up steps 119 to 120; the value stops at 255 going up and at 0 going down.
        QTest::mouseClick(child<QWidget>(upDown, "UpDown1Up"), Qt::LeftButton);
        EXPECT_EQ(txt2->text(), "120");
        txt2->setText("255");
        QTest::mouseClick(child<QWidget>(upDown, "UpDown1Up"), Qt::LeftButton);
        EXPECT_EQ(txt2->text(), "255");
        txt2->setText("0");
        QTest::mouseClick(child<QWidget>(upDown, "UpDown1Down"), Qt::LeftButton);
        EXPECT_EQ(txt2->text(), "0");
        // Typed values do not survive the dialog.
        child<AlignField>(&dialog, "MOD4")->setText("7");
    });
    // A fresh dialog shows the defaults again (MOD4 210, Txt2 119), not the 7 and 0 left in the
    // first one.
    withWriteDialog([&](WriteDialog& dialog) {
        EXPECT_EQ(child<AlignField>(&dialog, "MOD4")->text(), "210");
        EXPECT_EQ(child<AlignField>(&dialog, "Txt2")->text(), "119");
    });
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(WriteDialogTest, StoredModeIsShownAndAClickStoresIt) {
    // The palette's button-text colour, expected where a mode has no colour of its own.
    const QColor system = QApplication::palette().color(QPalette::ButtonText);
    struct Case {
        const char* stored;
        bool present;
        const char* checked; // nothing checked when empty
        const char* caption;
        QColor colour;
    };
    // Stored values 0..3 check Option1..Option4 and set the caption and colour. A missing option,
    // an out-of-range 9 and the non-number "two" all leave nothing checked and the plain caption.
    const Case cases[] = {
        {"0", true, "Option1", "写频(&W)", system},
        {"1", true, "Option2", "写频+老化(&W)", QColor(0, 0, 255)},
        {"2", true, "Option3", "初始化写频(&W)", QColor(255, 0, 0)},
        {"3", true, "Option4", "频率递增(&W)", QColor(0, 192, 0)},
        {"", false, "", "写入(&W)", system},
        {"9", true, "", "写入(&W)", system},
        {"two", true, "", "写入(&W)", system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case rewrites the settings and restarts, so the mode stored by the previous case's
        // clicks does not carry over.
        writeSettings(c.stored, c.present);
        start();
        withWriteDialog([&](WriteDialog& dialog) {
            auto* start = child<QPushButton>(&dialog, "CmdStart");
            EXPECT_EQ(start->text(), QString::fromUtf8(c.caption));
            EXPECT_EQ(start->palette().color(QPalette::ButtonText), c.colour);
            for (const char* name : {"Option1", "Option2", "Option3", "Option4"})
                EXPECT_EQ(child<QRadioButton>(&dialog, name)->isChecked(),
                          std::string(name) == c.checked)
                    << name;
            // The user's choice is shown and stored at once.
            clickMode(child<QRadioButton>(&dialog, "Option3"));
            EXPECT_EQ(start->text(), QStringLiteral("初始化写频(&W)"));
            EXPECT_EQ(start->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
            // storedMode reads the file, so "2" here shows the click stored it at once, before the
            // dialog closes.
            EXPECT_EQ(storedMode(), "2");
            clickMode(child<QRadioButton>(&dialog, "Option1"));
            EXPECT_EQ(start->text(), QStringLiteral("写频(&W)"));
            EXPECT_EQ(start->palette().color(QPalette::ButtonText), system);
            EXPECT_EQ(storedMode(), "0");
        });
    }
}

TEST_F(WriteDialogTest, WriteInEachModeSendsItsFramesAndFillsTheBar) {
    struct Case {
        const char* stored;
        bool initialising;
    };
    // "x" is not a known mode, yet the write still goes ahead, as in the non-initialising modes.
    const Case cases[] = {{"0", false}, {"1", false}, {"2", true}, {"3", false}, {"x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeSettings(c.stored, true);
        start();
        // A good channel at row 1 gives each write the same plan to send.
        codeplug().fillNewChannel(1, mhz("145.12500"));
        radio.clearReceivedFrames();
        int barMax = -1, barValue = -1;
        withWriteDialog([&](WriteDialog& dialog) {
            clickStart(dialog);
            auto* bar = child<SegmentedProgressBar>(&dialog, "pbar");
            barMax = bar->maximum();
            barValue = bar->value();
            EXPECT_TRUE(child<QRadioButton>(&dialog, "Option1")->isEnabled());
            EXPECT_FALSE(dialog.isBusy());
        });
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
        ASSERT_TRUE(waitForEnd());
        // In every mode the bar runs to 64 and ends full.
        EXPECT_EQ(barMax, 64);
        EXPECT_EQ(barValue, 64);
        int writes = 0;
        for (const QByteArray& sent : radio.receivedFrames())
            writes += sent.startsWith('W');
        // An initialising write sends three more frames than the others (the date at A0D0 and the
        // alignment blocks at A0E0 and A0F0): 58 against 55.
        EXPECT_EQ(writes, c.initialising ? 58 : 55);
        const QDate today = QDate::currentDate();
        // Three single bytes: the year modulo 100, the month and the day.
        const QByteArray date =
            QByteArray(1, char(today.year() % 100)) + char(today.month()) + char(today.day());
        // Every mode writes the date at A0D3; only the initialising mode also writes it at A0D0.
        EXPECT_EQ(writeFrameAt(0xA0D3), QByteArray::fromHex("5703A0D3") + date);
        EXPECT_EQ(writeFrameAt(0xA0D0).isEmpty(), !c.initialising);
        if (c.initialising) {
            EXPECT_EQ(writeFrameAt(0xA0D0), QByteArray::fromHex("5703A0D0") + date);
            // The 16 bytes from A0E0 are the dialog's defaults: Txt1 200 = C8, Txt2 119 = 77, Txt3
            // 110 = 6E, FF, Txt4 40 = 28, FF, then MOD1..MOD8 255..160 = FF..A0, then Txt9 35 = 23
            // and 00. The six bytes from A0F0 hold Txt11 50, Txt13 80 and Txt15 40, each followed
            // by 00.
            EXPECT_EQ(writeFrameAt(0xA0E0),
                      QByteArray::fromHex("5710A0E0C8776EFF28FFFFF0DCD2BEB4AAA02300"));
            EXPECT_EQ(writeFrameAt(0xA0F0), QByteArray::fromHex("5706A0F0320050002800"));
        }
        // MODEL=0 names a "V" radio.
        EXPECT_EQ(writeFrameAt(0xA0D7), QByteArray::fromHex("5709A0D70FA0125C0FA0125C56"));
    }
}

TEST_F(WriteDialogTest, TypedAlignmentValuesAreFilteredAndWritten) {
    writeSettings("2", true);
    start();
    radio.clearReceivedFrames();
    withWriteDialog([&](WriteDialog& dialog) {
        auto* mod4 = child<AlignField>(&dialog, "MOD4");
        mod4->setFocus();
        mod4->selectAll();
        QTest::keyClick(mod4, Qt::Key_Backspace);
        EXPECT_EQ(mod4->text(), "");
        QTest::keyClicks(mod4, "30");
        EXPECT_EQ(mod4->text(), "30");
        // A third digit making 300 is clamped to the maximum, 255.
        QTest::keyClicks(mod4, "0");
        EXPECT_EQ(mod4->text(), "255");
        // Space, point, letters and Enter change nothing; Backspace deletes.
        QTest::keyClicks(mod4, " .a-");
        QTest::keyClick(mod4, Qt::Key_Return);
        EXPECT_EQ(mod4->text(), "255");
        EXPECT_TRUE(dialog.isVisible());
        // Backspace leaves 25; a further 9 would make 259 and is clamped to 255 again.
        QTest::keyClick(mod4, Qt::Key_Backspace);
        EXPECT_EQ(mod4->text(), "25");
        QTest::keyClicks(mod4, "9");
        EXPECT_EQ(mod4->text(), "255");
        // A fourth digit may follow three and is clamped; a fifth is not taken.
        auto* txt3 = child<AlignField>(&dialog, "Txt3");
        // A leading zero leaves room for a fourth digit: 0255 keeps the value 255 unchanged, and
        // the fifth digit is refused.
        txt3->setText("025");
        txt3->setFocus();
        txt3->end(false);
        QTest::keyClicks(txt3, "5");
        EXPECT_EQ(txt3->text(), "0255");
        QTest::keyClicks(txt3, "1");
        EXPECT_EQ(txt3->text(), "0255");
        // Pasted text that is not digits is refused.
        txt3->selectAll();
        txt3->insert("1a");
        EXPECT_EQ(txt3->text(), "0255");
        // An emptied field reads "0" once left.
        auto* txt9 = child<AlignField>(&dialog, "Txt9");
        txt9->setFocus();
        txt9->selectAll();
        QTest::keyClick(txt9, Qt::Key_Delete);
        EXPECT_EQ(txt9->text(), "");
        // The focus-out event is sent straight to the field, so leaving it does not depend on
        // which widget would take focus.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(txt9, &leave);
        EXPECT_EQ(txt9->text(), "0");
        clickStart(dialog);
    });
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    // Against the defaults frame, byte 2 (Txt3) becomes FF instead of 6E, byte 9 (MOD4) FF instead
    // of D2, and byte 14 (Txt9) 00 instead of 23.
    ASSERT_TRUE(waitForEnd());
    // Txt3 "0255" is 0xFF, MOD4 255, Txt9 0.
    EXPECT_EQ(writeFrameAt(0xA0E0),
              QByteArray::fromHex("5710A0E0C877FFFF28FFFFF0DCFFBEB4AAA00000"));
}

TEST_F(WriteDialogTest, UnstorableRowOrBandSendsNothingAndSaysWhy) {
    struct Case {
        int row;
        int column;
        const char* text;
        const char* band;
        QStringList wanted;
    };
    // Rows 12 and 60 get an RX or TX frequency the radio cannot store in the 400-470MHz band. The
    // last two cases have no bad cell (row 0) and name the band UHF, or no band at all.
    const Case cases[] = {
        {12, ColRxFrequency, "563.20000", "400-470MHz", {"12", "RX Frequency", "563.20000"}},
        {60, ColTxFrequency, "435.025001", "400-470MHz", {"60", "TX Frequency", "435.025001"}},
        {0, 0, "", "UHF", {"UHF"}},
        {0, 0, "", "", {QStringLiteral("没有选择频段")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        start();
        // Row 3 always holds a good channel, so the only problem in a case is its cell or its
        // band.
        codeplug().fillNewChannel(3, mhz("145.00000"));
        if (c.row) {
            codeplug().fillNewChannel(c.row, mhz("145.00000"));
            setCellText(codeplug(), c.row, c.column, c.text);
        }
        session->setBand(c.band, BandSource::DataFile);
        radio.clearReceivedFrames();
        const qsizetype before = prompts.messages().size();
        withWriteDialog([&](WriteDialog& dialog) { clickStart(dialog); });
        // The wait lets any frame already sent arrive, so an empty list means nothing went out.
        QTest::qWait(100);
        EXPECT_TRUE(radio.receivedFrames().isEmpty());
        ASSERT_EQ(prompts.messages().size(), before + 1);
        const MessageRequest& m = prompts.messages().constLast();
        EXPECT_EQ(m.caption, QStringLiteral("错误"));
        // Each wanted piece may stand in the main text or in the informative text.
        for (const QString& w : c.wanted)
            EXPECT_TRUE((m.text + m.informativeText).contains(w)) << w.toStdString();
    }
}

// Every problem at once: a count, and the list in the details; nothing is sent.
TEST_F(WriteDialogTest, RefusalListsEveryBadChannelAndTheBandInOneMessage) {
    codeplug().fillNewChannel(3, mhz("145.00000"));
    codeplug().fillNewChannel(9, mhz("145.00000"));
    setCellText(codeplug(), 9, ColTxFrequency, "435.025001");
    codeplug().fillNewChannel(60, mhz("145.00000"));
    setCellText(codeplug(), 60, ColRxFrequency, "563.20000");
    // Three problems: the band, row 9's TX frequency and row 60's RX frequency.
    session->setBand("UHF", BandSource::DataFile);
    radio.clearReceivedFrames();
    withWriteDialog([&](WriteDialog& dialog) { clickStart(dialog); });
    QTest::qWait(100);
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    ASSERT_EQ(prompts.messages().size(), 1);
    const MessageRequest& m = prompts.messages().first();
    EXPECT_EQ(m.caption, QStringLiteral("错误"));
    EXPECT_EQ(m.text, QStringLiteral("有 3 处问题，没有写入任何数据。"));
    EXPECT_TRUE(m.informativeText.startsWith("3 problems")) << m.informativeText.toStdString();
    // The details list the band first, then the channels in row order, one line each.
    const QStringList lines = m.detailedText.split('\n');
    ASSERT_EQ(lines.size(), 3) << m.detailedText.toStdString();
    EXPECT_TRUE(lines[0].contains("UHF"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("信道 9 的“TX Frequency”不是")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("435.025001"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("信道 60 的“RX Frequency”不是")))
        << lines[2].toStdString();
}

// The column's name stands in the quotes without the blanks that centre it in the grid.
TEST_F(WriteDialogTest, OneBadCellIsSaidWholeWithoutBlanksInTheQuotes) {
    codeplug().fillNewChannel(9, mhz("145.00000"));
    setCellText(codeplug(), 9, ColTxFrequency, "435.025001");
    withWriteDialog([&](WriteDialog& dialog) { clickStart(dialog); });
    ASSERT_EQ(prompts.messages().size(), 1);
    const MessageRequest& m = prompts.messages().first();
    // With a single problem the whole sentence is the main text and its English form the
    // informative text, with no details.
    EXPECT_EQ(m.text, QStringLiteral("信道 9 的“TX Frequency”不是对讲机能存储的频率：“435.025001”。"
                                     "没有写入任何数据。"));
    EXPECT_EQ(m.informativeText,
              QStringLiteral("Channel 9, TX Frequency: \"435.025001\" is not a "
                             "frequency the radio can store. Nothing was written."));
    EXPECT_TRUE(m.detailedText.isEmpty());
}

TEST_F(WriteDialogTest, FailuresShowTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(RadioSimulator&)> arrange;
        QString text;
        QString caption;
        // Whether the end command reaches the radio: only the radio of another model, which
        // answered the handshake, is sent it.
        bool endCommand;
    };
    const Case cases[] = {
        {"silent radio", [](RadioSimulator& r) { r.faults().silent = true; }, ConnectionFailed,
         PortErrorCaption, false},
        {"stops after the handshake", [](RadioSimulator& r) { r.faults().stopAfterRequests = 1; },
         ConnectionFailed, PortErrorCaption, false},
        {"other model",
         [](RadioSimulator& r) {
             SimSettings s = r.settings();
             s.modelByte = 0x30;
             r.configure(s);
         },
         QStringLiteral("错误！请检查对讲机类型。"), QStringLiteral("错误"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(radio.start());
        SimSettings fast;
        fast.baudRate = 0;
        radio.configure(fast);
        radio.faults() = {};
        // The fault is arranged before start(), so it holds from the first frame.
        c.arrange(radio);
        writeSettings();
        start();
        const qsizetype before = prompts.messages().size();
        withWriteDialog([&](WriteDialog& dialog) {
            clickStart(dialog);
            EXPECT_FALSE(dialog.isBusy());
            // A failed write gives the mode choice back.
            EXPECT_TRUE(child<QRadioButton>(&dialog, "Option3")->isEnabled());
            // Shown over the dialog, not the main window behind it.
            ASSERT_EQ(prompts.parents().size(), before + 1);
            EXPECT_EQ(prompts.parents().constLast().data(), &dialog);
        });
        ASSERT_EQ(prompts.messages().size(), before + 1);
        EXPECT_EQ(prompts.messages().constLast().text, c.text);
        EXPECT_EQ(prompts.messages().constLast().caption, c.caption);
        // Lets a late end command arrive before its presence is checked.
        QTest::qWait(50);
        EXPECT_EQ(radio.receivedFrames().contains(Frames::endCommand()), c.endCommand);
    }
}

TEST_F(WriteDialogTest, SecondClickAndClosingDuringAWriteDoNothing) {
    SimSettings settings = radio.settings();
    settings.baudRate = SerialLine::BitsPerSecond; // a write long enough to click into
    radio.configure(settings);
    bool busyDuringWrite = false;
    bool modesEnabledDuringWrite = true;
    bool closedDuringWrite = true;
    withWriteDialog([&](WriteDialog& dialog) {
        auto* start = child<QPushButton>(&dialog, "CmdStart");
        auto* burnIn = child<QPushButton>(&dialog, "Command1");
        // 'W', 0x10 = 16 bytes, address A000. The frame is matched by this prefix because the 16
        // data bytes that follow depend on the plan.
        const QByteArray firstFrame = QByteArray::fromHex("5710A000");
        const auto poke = QObject::connect(
            &radio, &RadioSimulator::frameReceived, &dialog, [&](const QByteArray& sent) {
                if (!sent.startsWith(firstFrame))
                    return;
                busyDuringWrite = dialog.isBusy();
                // Either mode button being enabled during the write counts as a failure.
                modesEnabledDuringWrite = child<QRadioButton>(&dialog, "Option1")->isEnabled() ||
                                          child<QRadioButton>(&dialog, "Option3")->isEnabled();
                QTest::mouseClick(start, Qt::LeftButton);
                QTest::mouseClick(burnIn, Qt::LeftButton);
                dialog.close();
                QTest::keyClick(&dialog, Qt::Key_Escape);
                closedDuringWrite = !dialog.isVisible();
            });
        clickStart(dialog);
        QObject::disconnect(poke);
        EXPECT_FALSE(dialog.isBusy());
    });
    EXPECT_TRUE(busyDuringWrite);
    EXPECT_FALSE(modesEnabledDuringWrite);
    EXPECT_FALSE(closedDuringWrite);
    EXPECT_TRUE(prompts.messages().isEmpty());
    ASSERT_TRUE(waitForEnd());
    // One entry code and no burn-in command: neither the second start click nor the burn-in click
    // started anything.
    EXPECT_EQ(radio.receivedFrames().count(Frames::entryCode()), 1);
    EXPECT_EQ(radio.receivedFrames().count(Frames::burnInCommand()), 0);
}

TEST_F(WriteDialogTest, BurnInWithAndWithoutAnAnswer) {
    // Looked for as one whole frame among those the radio received.
    const QByteArray letters("\x73\x73\x78\x62", 4);
    writeSettings("0", true);
    start();
    withWriteDialog([&](WriteDialog& dialog) {
        // With the radio answering, burn-in sends the letters and leaves Option1 checked.
        EXPECT_TRUE(clickAndWait(dialog, child<QPushButton>(&dialog, "Command1")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return radio.receivedFrames().contains(letters); }));
        EXPECT_TRUE(child<QRadioButton>(&dialog, "Option1")->isChecked());
        // Silent from here on; the cleared list holds only the second burn-in's frames.
        radio.faults().silent = true;
        radio.clearReceivedFrames();
        EXPECT_TRUE(clickAndWait(dialog, child<QPushButton>(&dialog, "Command1")));
        // Four tries, then the initialising mode, silently.
        EXPECT_EQ(radio.receivedFrames().count(Frames::entryCode()), 4);
        EXPECT_FALSE(radio.receivedFrames().contains(letters));
        EXPECT_TRUE(child<QRadioButton>(&dialog, "Option3")->isChecked());
        EXPECT_EQ(child<QPushButton>(&dialog, "CmdStart")->text(),
                  QStringLiteral("初始化写频(&W)"));
        EXPECT_FALSE(dialog.isBusy());
    });
    // The switch to the initialising mode is stored too, as 2.
    EXPECT_EQ(storedMode(), "2");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Alt+W starts the write whichever mode is chosen, and Enter stays on the start button.
TEST_F(WriteDialogTest, AltWWritesInEveryMode) {
    // The empty string is written as an empty option line, not left out.
    for (const char* stored : {"", "0", "1", "2", "3"}) {
        SCOPED_TRACE(stored);
        writeSettings(stored, true);
        start();
        codeplug().fillNewChannel(1, mhz("145.12500"));
        radio.clearReceivedFrames();
        withWriteDialog([&](WriteDialog& dialog) {
            // Alt+W acts in the active window, so the dialog is made active first.
            QApplication::setActiveWindow(&dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto* start = child<QPushButton>(&dialog, "CmdStart");
            EXPECT_TRUE(start->isDefault());
            // A mnemonic clicks its button a moment later, as the click is drawn.
            QTest::keyClick(&dialog, Qt::Key_W, Qt::AltModifier);
            EXPECT_TRUE(waitForEnd());
            // Both the end command and the dialog's job are awaited before the dialog is closed
            // and the next case restarts.
            EXPECT_TRUE(waitForJob(dialog));
        });
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    }
}

TEST_F(WriteDialogTest, EscapeInAnAlignmentFieldClosesTheDialog) {
    // As in the test-mode dialog, including Txt2 with its arrows.
    for (const char* name : {"Txt2", "Txt9", "MOD8"}) {
        SCOPED_TRACE(name);
        bool closed = false;
        withWriteDialog([&](WriteDialog& dialog) {
            auto* field = child<AlignField>(&dialog, name);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed);
    }
}

// A port that does not open again has touched nothing: while that is said, the bar shows what
// it showed before the click and the modes may be chosen.
TEST_F(WriteDialogTest, APortThatDoesNotOpenAgainLeavesTheBarAndTheModesAsTheyWere) {
    writeSettings("0", true);
    start();
    codeplug().fillNewChannel(1, mhz("145.12500"));
    withWriteDialog([&](WriteDialog& dialog) {
        clickStart(dialog);
        auto* bar = child<SegmentedProgressBar>(&dialog, "pbar");
        // A first write completes, so the bar is full before the line goes.
        ASSERT_EQ(bar->value(), WriteOperation::ProgressMaximum);
        radio.hangUp();    // the pulled cable takes the device with it
        QTest::qWait(200); // time for the port's watch to notice, so the first click opens again
        // -1 marks "not yet seen"; the loop below ends as soon as the port message has been shown.
        int barBeforeClick = -1;
        int barWhileSaid = -1;
        bool modesEnabledWhileSaid = false;
        // The callback runs while the message is up, so the bar and mode states are read at that
        // moment; other messages are ignored.
        prompts.whenShown([&](const MessageRequest& m) {
            if (m.text != QStringLiteral("不能打开通信端口，请选择另外的通信端口！"))
                return;
            barWhileSaid = bar->value();
            modesEnabledWhileSaid = child<QRadioButton>(&dialog, "Option1")->isEnabled() &&
                                    child<QRadioButton>(&dialog, "Option3")->isEnabled();
        });
        // The first write may find the port lost (and start the bar again); the next one tries
        // to open it again.
        for (int click = 0; click < 2 && barWhileSaid < 0; ++click) {
            // Taken before each click, so it belongs to the click that brought up the message.
            barBeforeClick = bar->value();
            clickStart(dialog);
        }
        // Cleared because the callback refers to locals of this lambda.
        prompts.whenShown({});
        ASSERT_GE(barWhileSaid, 0) << prompts.texts().join('|').toStdString();
        EXPECT_EQ(barWhileSaid, barBeforeClick);
        EXPECT_TRUE(modesEnabledWhileSaid);
    });
}

// A radio that is gone is no radio that does not answer: the mode stays as it was.
TEST_F(WriteDialogTest, BurnInOnALostLineSaysSoAndKeepsTheMode) {
    writeSettings("0", true);
    start();
    withWriteDialog([&](WriteDialog& dialog) {
        // The line drops as the first entry code arrives, before any reply.
        radio.faults().hangUpAfterRequests = 0; // the line drops at the first entry code
        EXPECT_TRUE(clickAndWait(dialog, child<QPushButton>(&dialog, "Command1")));
        EXPECT_FALSE(dialog.isBusy());
        // Unlike the silent radio in BurnInWithAndWithoutAnAnswer, a lost line does not switch to
        // Option3.
        EXPECT_TRUE(child<QRadioButton>(&dialog, "Option1")->isChecked());
        EXPECT_EQ(child<QPushButton>(&dialog, "CmdStart")->text(), QStringLiteral("写频(&W)"));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.parents().constLast().data(), &dialog);
    });
    // Still 0: nothing was stored on the lost line.
    EXPECT_EQ(storedMode(), "0");
    ASSERT_EQ(prompts.messages().size(), 1);
    const MessageRequest& m = prompts.messages().first();
    EXPECT_EQ(m.text, ConnectionFailed);
    EXPECT_EQ(m.caption, PortErrorCaption);
    EXPECT_FALSE(m.informativeText.isEmpty()); // the port's reason
}

// Every value of every column and of every setting, over as many plans as the longest list
// needs; each is written through the write dialog and read back through the read dialog.
TEST_F(WriteDialogTest, WriteThenReadGivesTheSamePlan) {
    const QStringList tones = ToneList::items();
    const QStringList frequencies = {"145.12500", "435.01250", "435.02500", "136.00000",
                                     "174.99375", "470.00000", "400.00625", "299.99000"};
    // More rounds when a feature list is longer, so every feature value is set in some round, as
    // index round % size.
    int rounds = 2; // two tone columns of 80 rows hold 160 of the tones in each plan
    for (Feature feature : AllFeatures)
        rounds = std::max(rounds, int(featureList(feature).items.size()));
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ChannelTable plan;
        for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
            // One row in eleven is left empty, a different row each round.
            if ((row + round) % 11 == 0)
                continue; // an empty row
            // k moves by 80 per round, and decode and encode take tones 2k and 2k+1. In round 0,
            // row 1 (k = 1) gets tones 2 and 3, RX 435.01250, TX 435.02500, High, 25KHz and
            // Compand. Row 3 (k = 3) gets no TX frequency, High, 12.5KHz and Off.
            const int k = row + round * 80;
            setCellText(plan, row, ColRxFrequency, frequencies.at(k % frequencies.size()));
            setCellText(plan, row, ColDecodeTone, tones.at((2 * k) % tones.size()));
            setCellText(plan, row, ColTxFrequency,
                        k % 3 ? frequencies.at((k + 1) % frequencies.size()) : QString());
            setCellText(plan, row, ColEncodeTone, tones.at((2 * k + 1) % tones.size()));
            setCellText(plan, row, ColTxPower, k % 2 ? "High" : "Low");
            setCellText(plan, row, ColBandwidth, k % 4 < 2 ? "25KHz" : "12.5KHz");
            setCellText(plan, row, ColOption, QStringList{"Off", "Compand", "Scramble"}.at(k % 3));
        }
        codeplug().setChannels(plan);
        FeatureSettings features;
        for (Feature feature : AllFeatures)
            ASSERT_TRUE(features.setIndex(feature, round % int(featureList(feature).items.size())));
        codeplug().setFeatures(features);
        // Taken from the codeplug after setChannels, so the read-back is compared with the
        // codeplug's own form of the plan.
        const ChannelTable written = codeplug().channels();

        withWriteDialog([&](WriteDialog& dialog) { clickStart(dialog); });
        ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
        ASSERT_TRUE(waitForEnd());
        // Plan and features are cleared, so every value compared afterwards must have come from
        // the radio.
        codeplug().setChannels(ChannelTable());
        codeplug().resetFeatures();
        radio.clearReceivedFrames();
        // The read goes through the MDIProRead action and its dialog's CmdStart.
        withModal(action("MDIProRead"), [&](QWidget* modal) {
            EXPECT_TRUE(clickAndWait(*static_cast<RadioDialog*>(modal),
                                     modal->findChild<QPushButton*>("CmdStart")));
            modal->close();
        });
        ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
        for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
            for (int column = ColRxFrequency; column <= ColOption; ++column)
                ASSERT_EQ(cellText(codeplug(), row, column), cellText(written, row, column))
                    << row << "," << column;
        EXPECT_TRUE(codeplug().features() == features);
    }
}

// As a user tries it: the simulator program keeps its memory in an image file; a written plan
// survives its restart and reads back the same, and an initialising write leaves the alignment
// values at A0E0..A0F5.
TEST_F(WriteDialogTest, SimulatorProgramKeepsTheWrittenPlanAcrossARestart) {
    QTemporaryDir dir;
    const QString linkPath = dir.filePath("radio");
    const QString imagePath = dir.filePath("radio.img");
    QProcess sim;
    const auto startSim = [&] {
        sim.start(QStringLiteral(SIM_PROGRAM),
                  {"--link", linkPath, "--image", imagePath, "--baud", "0"});
        return sim.waitForReadyRead(5000);
    };
    ASSERT_TRUE(startSim()) << sim.readAllStandardError().toStdString();
    // Mode 2, the initialising write, so the alignment blocks are written too.
    writeSettings("2", true, linkPath);
    start();
    codeplug().fillNewChannel(1, mhz("145.12500"));
    codeplug().fillNewChannel(80, mhz("435.01250"));
    // Row 80 gets an encode tone and the squelch goes to index 3, so the last row and a feature
    // also pass through the image.
    setCellText(codeplug(), 80, ColEncodeTone, "D023I");
    ASSERT_TRUE(codeplug().setFeature(Feature::Squelch, 3));
    const ChannelTable written = codeplug().channels();
    const FeatureSettings features = codeplug().features();
    withWriteDialog([&](WriteDialog& dialog) { clickStart(dialog); });
    ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    sim.terminate(); // saves the image
    ASSERT_TRUE(sim.waitForFinished(5000));
    QFile image(imagePath);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray memory = image.readAll();
    // 22 bytes: the 16 from A0E0 and the 6 from A0F0 of an initialising write, holding the
    // dialog's default values.
    EXPECT_EQ(memory.mid(0xA0E0, 22),
              QByteArray::fromHex("C8776EFF28FFFFF0DCD2BEB4AAA02300320050002800"));
    // The start of the memory covered by the write's first frame, at A000, as saved in the image.
    EXPECT_EQ(memory.mid(0xA000, 10), QByteArray::fromHex("05AB85FFFF05AB85FFEF"));

    // Restarted on the same image, so whatever the read returns has passed through the saved file.
    ASSERT_TRUE(startSim()) << sim.readAllStandardError().toStdString();
    codeplug().setChannels(ChannelTable());
    codeplug().resetFeatures();
    withModal(action("MDIProRead"), [&](QWidget* modal) {
        EXPECT_TRUE(clickAndWait(*static_cast<RadioDialog*>(modal),
                                 modal->findChild<QPushButton*>("CmdStart")));
        modal->close();
    });
    sim.terminate();
    sim.waitForFinished(5000);
    ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('|').toStdString();
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        for (int column = ColRxFrequency; column <= ColOption; ++column)
            ASSERT_EQ(cellText(codeplug(), row, column), cellText(written, row, column))
                << row << "," << column;
    EXPECT_TRUE(codeplug().features() == features);
}

} // namespace

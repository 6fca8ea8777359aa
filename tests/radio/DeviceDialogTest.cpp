// Tool > Communication Port > Choose Device...: the list of serial devices, the choice stored
// for the checked port, and the status bar's note on the port's device.
#include "radio/gui/DeviceDialog.h"
#include "FrameFixture.h"
#include "PseudoTerminal.h"
#include "SampleDevices.h"
#include "base/SettingsFile.h"
#include "ui/ElidedLabel.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class DeviceDialogTest : public FrameFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(terminal.path().isEmpty());
        stable = dir.filePath("usb-Prolific_USB-Serial_Controller-if00-port0");
        ASSERT_TRUE(QFile::link(terminal.path(), stable));
        cable = usbCable(terminal.path(), stable);
        builtIn.systemPath = "/dev/ttyS0";
        builtIn.accessible = false;
        devices = [this] { return plugged; };
    }

    QString note() const {
        auto* label = frame->statusBar()->findChild<ElidedLabel*>("PortNote");
        return label ? label->text() : QStringLiteral("(no note)");
    }

    QString storedDevice(int port) const {
        return SettingsFile(temp.path()).value("Ports", QStringLiteral("COM%1").arg(port));
    }

    PseudoTerminal terminal;
    QTemporaryDir dir;
    QString stable;
    SerialDevice cable;
    SerialDevice builtIn;
    QList<SerialDevice> plugged;
};

TEST_F(DeviceDialogTest, TheItemFollowsThePortsAndIsEnabledOnlyWithACheckedPort) {
    start();
    auto* menu = frame->findChild<QMenu*>("MDIToolsCom");
    ASSERT_TRUE(menu);
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"&COM1", "C&OM2", "CO&M3", "COM&4", "Choose &Device..."}));
    EXPECT_TRUE(action("mnuDeviceItem")->isEnabled());

    temp.write("[Option]\r\nCOM=5\r\n");
    start();
    EXPECT_FALSE(action("mnuDeviceItem")->isEnabled());
    action("mnuDeviceItem")->trigger(); // nothing opens, nothing is stored
    EXPECT_TRUE(storedDevice(1).isEmpty());
}

// Chosen with the keyboard alone: the stable name is stored for the checked port and shown in
// the status bar with the device's description.
TEST_F(DeviceDialogTest, ChoosingADeviceStoresItsStableNameForTheCheckedPort) {
    plugged = {builtIn, cable};
    start();
    frame->selectPort(2);
    EXPECT_EQ(note(), "COM2: /dev/ttyUSB1 \u2014 not connected");
    withModal(action("mnuDeviceItem"), [&](QWidget* window) {
        EXPECT_EQ(window->objectName(), "dlgDevice");
        auto* list = window->findChild<QTreeWidget*>("LstDevices");
        ASSERT_TRUE(list);
        EXPECT_EQ(window->focusWidget(), list); // the keys go to the list first
        ASSERT_EQ(list->topLevelItemCount(), 2);
        const QTreeWidgetItem* row = list->topLevelItem(1);
        EXPECT_EQ(row->text(DeviceDialog::ColName), stable);
        EXPECT_EQ(row->text(DeviceDialog::ColKernel), QFileInfo(terminal.path()).fileName());
        EXPECT_EQ(row->text(DeviceDialog::ColDescription), "USB-Serial Controller");
        EXPECT_EQ(row->text(DeviceDialog::ColMaker), "Prolific");
        EXPECT_EQ(row->text(DeviceDialog::ColUsbId), "067b:2303");
        EXPECT_EQ(row->text(DeviceDialog::ColAccess), "yes");
        EXPECT_EQ(list->topLevelItem(0)->text(DeviceDialog::ColAccess), "no access");
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(storedDevice(2), stable);
    EXPECT_TRUE(storedDevice(1).isEmpty());
    EXPECT_EQ(note(), "COM2: " + stable + " (USB-Serial Controller)");
    EXPECT_EQ(action("mnuCOM2item")->statusTip(), stable);
    EXPECT_EQ(frame->checkedPort(), 2);
}

TEST_F(DeviceDialogTest, EscapeLeavesThePortsDeviceAsItWas) {
    plugged = {cable};
    start();
    withModal(action("mnuDeviceItem"), [&](QWidget* window) {
        QTest::keyClick(window->findChild<QTreeWidget*>("LstDevices"), Qt::Key_Escape);
    });
    EXPECT_TRUE(storedDevice(1).isEmpty());
    EXPECT_EQ(note(), "COM1: /dev/ttyUSB0 \u2014 not connected");
}

// The list follows a cable plugged in and pulled while the dialog is open; the port's present
// device is selected when it opens.
TEST_F(DeviceDialogTest, TheListFollowsDevicesComingAndGoing) {
    temp.write("[Option]\r\nCOM=1\r\n[Ports]\r\nCOM1=" + terminal.path().toLatin1() + "\r\n");
    plugged = {builtIn};
    start();
    withModal(action("mnuDeviceItem"), [&](QWidget* window) {
        auto* list = window->findChild<QTreeWidget*>("LstDevices");
        auto* none = window->findChild<QLabel*>("LblNone");
        auto* choose = window->findChild<QPushButton*>("CmdChoose");
        ASSERT_TRUE(list && none && choose);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        plugged = {builtIn, cable};
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 2; }, 5000));
        list->setCurrentItem(list->topLevelItem(1));
        // The chosen cable drops out for a moment: no other device takes its place, so
        // Enter cannot store the wrong one, and it is selected again when it is back.
        plugged = {builtIn};
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 1; }, 5000));
        EXPECT_FALSE(choose->isEnabled());
        plugged = {builtIn, cable};
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 2; }, 5000));
        ASSERT_TRUE(list->currentItem());
        EXPECT_EQ(list->currentItem()->text(DeviceDialog::ColName), stable);
        plugged = {};
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 0; }, 5000));
        EXPECT_FALSE(none->isHidden());
        EXPECT_FALSE(choose->isEnabled());
        QTest::keyClick(list, Qt::Key_Return); // nothing to choose: stays open
        EXPECT_TRUE(window->isVisible());
        plugged = {cable};
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 1; }, 5000));
        EXPECT_TRUE(none->isHidden());
        EXPECT_TRUE(choose->isEnabled());
        window->close();
    });
    // Opened again, the port's device (by its kernel name in the settings) is selected.
    plugged = {builtIn, cable};
    withModal(action("mnuDeviceItem"), [&](QWidget* window) {
        auto* list = window->findChild<QTreeWidget*>("LstDevices");
        ASSERT_TRUE(list && list->currentItem());
        EXPECT_EQ(list->currentItem()->text(DeviceDialog::ColName), stable);
        window->close();
    });
}

// The status bar follows the checked port's device being plugged in and pulled.
TEST_F(DeviceDialogTest, ThePortNoteFollowsTheDevice) {
    const QString later = dir.filePath("cable-later");
    temp.write("[Option]\r\nCOM=3\r\n[Ports]\r\nCOM3=" + later.toLatin1() + "\r\n");
    plugged = {cable};
    start();
    EXPECT_EQ(note(), "COM3: " + later + " \u2014 not connected");
    ASSERT_TRUE(QFile::link(terminal.path(), later));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return note() == "COM3: " + later + " (USB-Serial Controller)"; }, 10'000))
        << note().toStdString();
    ASSERT_TRUE(QFile::remove(later));
    EXPECT_TRUE(QTest::qWaitFor([&] { return note().endsWith("not connected"); }, 10'000))
        << note().toStdString();
}

} // namespace

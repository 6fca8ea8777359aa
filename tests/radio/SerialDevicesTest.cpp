// The serial devices the user chooses among: how each is named and described, which COM port
// leads to it, and what the status bar says of a port's device.
#include "radio/SerialDevices.h"
#include "PseudoTerminal.h"
#include "SampleDevices.h"
#include "TempSettings.h"
#include "base/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SerialDevices, ListingTheSystemsDevicesWorks) {
    const QList<SerialDevice> devices = systemSerialDevices();
    for (const SerialDevice& device : devices) {
        EXPECT_TRUE(device.systemPath.startsWith("/dev/")) << device.systemPath.toStdString();
        EXPECT_FALSE(deviceLine(device).isEmpty());
    }
}

TEST(SerialDevices, ALineNamesTheDeviceAndWhatIsKnownOfIt) {
    SerialDevice bare;
    bare.systemPath = "/dev/ttyS0";
    const struct {
        const char* what;
        SerialDevice device;
        QString line;
    } cases[] = {
        {"with a stable name",
         usbCable("/dev/ttyUSB0", "/dev/serial/by-id/usb-Prolific-if00-port0"),
         "/dev/serial/by-id/usb-Prolific-if00-port0 (ttyUSB0): USB-Serial Controller, Prolific, "
         "USB 067b:2303, may be opened"},
        {"kernel name only", usbCable("/dev/ttyUSB1"),
         "/dev/ttyUSB1: USB-Serial Controller, Prolific, USB 067b:2303, may be opened"},
        {"nothing known, no access", bare, "/dev/ttyS0: not accessible to this user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(deviceLine(c.device), c.line);
    }
    EXPECT_EQ(cases[0].device.preferredPath(), "/dev/serial/by-id/usb-Prolific-if00-port0");
    EXPECT_EQ(cases[1].device.preferredPath(), "/dev/ttyUSB1");
}

// A port leads to a device by any of its names: the stable one, the kernel's, or a link.
TEST(SerialDevices, PortsAreFoundByAnyNameOfTheirDevice) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.path().isEmpty());
    QTemporaryDir dir;
    const QString alias = dir.filePath("by-id-cable");
    ASSERT_TRUE(QFile::link(terminal.path(), alias));
    TempSettings temp;
    SettingsFile settings(temp.path());
    ASSERT_TRUE(settings.setValue("Ports", "COM2", alias, nullptr));
    ASSERT_TRUE(settings.setValue("Ports", "COM3", terminal.path(), nullptr));
    const SerialDevice device = usbCable(terminal.path(), alias);
    EXPECT_EQ(portsAssignedTo(settings, device), (QList<int>{2, 3}));
    // COM1 has no device in the settings: it leads to /dev/ttyUSB0.
    EXPECT_EQ(portsAssignedTo(settings, usbCable("/dev/ttyUSB0")), (QList<int>{1}));
    EXPECT_TRUE(portsAssignedTo(settings, usbCable("/dev/ttyUSB7")).isEmpty());
}

TEST(SerialDevices, ThePortNoteSaysWhetherTheDeviceIsThere) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.path().isEmpty());
    const QList<SerialDevice> devices = {usbCable(terminal.path())};
    EXPECT_EQ(portDeviceNote(1, terminal.path(), devices),
              "COM1: " + terminal.path() + " (USB-Serial Controller)");
    EXPECT_EQ(portDeviceNote(2, terminal.path(), {}), "COM2: " + terminal.path());
    EXPECT_EQ(portDeviceNote(3, "/dev/qelta70-unplugged", devices),
              "COM3: /dev/qelta70-unplugged \u2014 not connected");
    // A file is no device.
    QTemporaryDir dir;
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(portDeviceNote(4, file.fileName(), devices).endsWith("not connected"));
}

} // namespace

namespace {

// A stable name longer than a settings value may be would be cut when stored: the kernel's
// name is stored instead.
TEST(SerialDevices, TheStoredNameFitsTheSettingsFile) {
    const SerialDevice stable = usbCable("/dev/ttyUSB0", "/dev/serial/by-id/usb-Prolific-port0");
    EXPECT_EQ(storedName(stable), "/dev/serial/by-id/usb-Prolific-port0");
    EXPECT_EQ(storedName(usbCable("/dev/ttyUSB0")), "/dev/ttyUSB0");
    const QString longest = "/dev/serial/by-id/" + QString(SettingsFile::MaxReadLength - 18, 'x');
    EXPECT_EQ(storedName(usbCable("/dev/ttyUSB0", longest)), longest);
    EXPECT_EQ(storedName(usbCable("/dev/ttyUSB0", longest + "x")), "/dev/ttyUSB0");
}

} // namespace

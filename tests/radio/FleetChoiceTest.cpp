/*
 * Checks FleetChoice against temporary settings files: reading the [Fleet] section's ports and
 * action, saving a choice and reading it back while other sections survive, resolving a port name
 * to a device through [Ports], and building the list of port names offered. Each test writes its
 * own file, so no state is shared.
 */
#include "radio/FleetChoice.h"
#include "TempSettings.h"
#include "base/SettingsFile.h"

#include <gtest/gtest.h>

namespace {

// What the settings' [Fleet] section gives the Several Radios window, and what it keeps.
TEST(FleetChoiceTest, TheSettingsGiveTheCheckedPortsAndTheAction) {
    // The expected ports are trimmed, with empty entries and repeats dropped in first-seen order;
    // an empty file, or an action word that does not match exactly, gives no ports and Write.
    const struct {
        const char* file;
        QStringList ports;
        FleetAction action;
    } cases[] = {
        {"", {}, FleetAction::Write},
        {"[Fleet]\r\nPorts=COM1,COM2,/dev/ttyUSB3\r\nAction=WriteVerify\r\n",
         {"COM1", "COM2", "/dev/ttyUSB3"},
         FleetAction::WriteVerify},
        {"[Fleet]\r\nPorts= COM2 ,,COM2, /dev/ttyACM0\r\nAction=Read\r\n",
         {"COM2", "/dev/ttyACM0"},
         FleetAction::Read},
        {"[Fleet]\r\nAction=verify\r\n", {}, FleetAction::Write}, // the words are exact
        {"[Fleet]\r\nAction=Verify\r\n", {}, FleetAction::Verify},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh file per case, so nothing from an earlier case can be read back.
        TempSettings temp;
        temp.write(c.file);
        const FleetChoice choice = FleetChoice::fromSettings(SettingsFile(temp.path()));
        EXPECT_EQ(choice.ports, c.ports);
        EXPECT_EQ(choice.action, c.action);
    }
}

TEST(FleetChoiceTest, ASavedChoiceReadsBackAndLeavesTheRestOfTheFile) {
    TempSettings temp;
    temp.write("[Ports]\r\nCOM1=/dev/ttyUSB7\r\n");
    SettingsFile settings(temp.path());
    FleetChoice choice;
    choice.ports = QStringList{"COM1", "/dev/serial/by-id/usb-FTDI-if00-port0"};
    choice.action = FleetAction::Verify;
    QString error;
    // On failure save fills the error text, which is printed with the assertion.
    ASSERT_TRUE(choice.save(settings, &error)) << error.toStdString();
    const FleetChoice read = FleetChoice::fromSettings(settings);
    EXPECT_EQ(read.ports, choice.ports);
    EXPECT_EQ(read.action, FleetAction::Verify);
    EXPECT_EQ(settings.value("Ports", "COM1"), "/dev/ttyUSB7");
    // A COM port resolves through the [Ports] entry, while a device path passes through unchanged.
    EXPECT_EQ(fleetDevicePath(settings, "COM1"), "/dev/ttyUSB7");
    EXPECT_EQ(fleetDevicePath(settings, "/dev/ttyACM2"), "/dev/ttyACM2");
    EXPECT_EQ(fleetDevicePath(settings, "COM9"), "COM9"); // no port of the program
}

TEST(FleetChoiceTest, TheListHasTheDevicesStableNamesFirstThenComPortsThenAddedPaths) {
    SerialDevice plain;
    plain.systemPath = "/dev/ttyS4";
    SerialDevice named;
    named.systemPath = "/dev/ttyUSB0";
    named.stableName = "/dev/serial/by-id/usb-FTDI-if00-port0";
    // The named device appears only by its stable name, not /dev/ttyUSB0; the added path is
    // trimmed, the empty one dropped, and COM2 appears once.
    EXPECT_EQ(fleetPortNames({plain, named}, {" /dev/pts/7 ", "COM2", ""}),
              QStringList({"/dev/serial/by-id/usb-FTDI-if00-port0", "/dev/ttyS4", "COM1", "COM2",
                           "COM3", "COM4", "/dev/pts/7"}));
}

} // namespace

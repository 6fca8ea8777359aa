#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SettingsFile;

// A serial device the system has, as the user chooses among them.
struct SerialDevice {
    QString stableName;   // its /dev/serial/by-id/... link, empty when it has none
    QString systemPath;   // the kernel's device, e.g. /dev/ttyUSB0
    QString description;  // e.g. "FT232R USB UART"; may be empty
    QString manufacturer; // may be empty
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    bool accessible = false; // this user may open it for reading and writing

    // The kernel's name, e.g. ttyUSB0.
    QString kernelName() const;
    // The name to store: the stable one where there is one, since a kernel name can change
    // from one plugging to the next.
    QString preferredPath() const { return stableName.isEmpty() ? systemPath : stableName; }
    // "0403:6001", empty when the device has no USB ids.
    QString usbId() const;
    // Whether `path` (a name of any kind, links followed) is this device.
    bool isNamedBy(const QString& path) const;

    bool operator==(const SerialDevice& other) const;
    bool operator!=(const SerialDevice& other) const { return !(*this == other); }
};

// The name of the device to store in the settings: the preferred one, or the kernel's when the
// stable name is longer than a settings value may be.
QString storedName(const SerialDevice& device);

// Where the list of serial devices comes from: the system in the program, a list in tests.
using SerialDeviceSource = std::function<QList<SerialDevice>()>;

// The serial devices the system has now (QSerialPortInfo), each with its stable name.
QList<SerialDevice> systemSerialDevices();

// The COM ports (1..PortCount) whose device, as the settings give it, is `device`.
QList<int> portsAssignedTo(const SettingsFile& settings, const SerialDevice& device);

// One line about a device: its name (the stable one, with the kernel's), description, maker,
// USB id, and whether this user may open it.
QString deviceLine(const SerialDevice& device);

// The status bar's note on COM port n's device: "COM1: /dev/ttyUSB0 (USB-Serial Controller)"
// when it is there, "COM1: /dev/ttyUSB0 — not connected" when it is not. `devices` gives the
// description.
QString portDeviceNote(int port, const QString& devicePath, const QList<SerialDevice>& devices);

// Whether a device is there at `path` (links followed): a character device.
bool devicePresent(const QString& path);

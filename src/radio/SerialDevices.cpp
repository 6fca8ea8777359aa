/*
 * Lists the machine's serial devices and relates them to the device paths that the settings give
 * to ports 1 to PortCount. systemSerialDevices joins each device from QSerialPortInfo with a
 * stable name from /dev/serial/by-id by comparing canonical paths, and records whether this user
 * may read and write it. isNamedBy, which rests on the same resolution, decides whether a
 * configured path means a given device. The line builders then describe devices and ports for the
 * user.
 */
#include "radio/SerialDevices.h"

#include "base/SettingsFile.h"
#include "base/StartupSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString StableFolder = QStringLiteral("/dev/serial/by-id");

// The device a name leads to, for comparing names: the canonical path, or the name itself
// when nothing is there.
QString resolved(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist, so such a name compares only as
    // itself.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

// The file name of the system path, so "/dev/ttyUSB0" gives "ttyUSB0".
QString SerialDevice::kernelName() const { return QFileInfo(systemPath).fileName(); }

bool SerialDevice::operator==(const SerialDevice& other) const {
    // Every field takes part, including accessibility, so a device whose permissions changed
    // counts as different.
    return stableName == other.stableName && systemPath == other.systemPath &&
           description == other.description && manufacturer == other.manufacturer &&
           vendorId == other.vendorId && productId == other.productId &&
           accessible == other.accessible;
}

QString SerialDevice::usbId() const {
    // Both identifiers are needed, and a device with only one of them shows no USB id.
    if (!vendorId || !productId)
        return {};
    // Four lowercase hex digits each, zero-padded, so vendor 0x403 and product 0x6001 give
    // "0403:6001".
    return QStringLiteral("%1:%2")
        .arg(*vendorId, 4, 16, QLatin1Char('0'))
        .arg(*productId, 4, 16, QLatin1Char('0'));
}

bool SerialDevice::isNamedBy(const QString& path) const {
    // An empty path never names a device, even one whose resolution is empty too.
    if (path.isEmpty())
        return false;
    if (path == systemPath || (!stableName.isEmpty() && path == stableName))
        return true;
    // Other links and aliases leading to the same device node also count as naming it.
    return resolved(path) == resolved(systemPath);
}

QString storedName(const SerialDevice& device) {
    const QString preferred = device.preferredPath();
    // A preferred path longer than SettingsFile::MaxReadLength is replaced by the system path.
    return preferred.size() <= SettingsFile::MaxReadLength ? preferred : device.systemPath;
}

QList<SerialDevice> systemSerialDevices() {
    // The stable names, by the device they lead to.
    QHash<QString, QString> stable;
    const QDir byId(StableFolder);
    // The entries come sorted by name, and the first link to each target is kept, so among several
    // links to one device the alphabetically first wins. A broken link has no canonical target and
    // is skipped.
    for (const QFileInfo& link :
         byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && !stable.contains(target))
            stable.insert(target, link.absoluteFilePath());
    }
    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        device.systemPath = info.systemLocation();
        device.stableName = stable.value(resolved(device.systemPath));
        device.description = info.description();
        device.manufacturer = info.manufacturer();
        if (info.hasVendorIdentifier())
            device.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            device.productId = info.productIdentifier();
        // access() answers for this process's real user, so read and write permission must both be
        // granted.
        device.accessible =
            ::access(QFile::encodeName(device.systemPath).constData(), R_OK | W_OK) == 0;
        devices << device;
    }
    return devices;
}

QList<int> portsAssignedTo(const SettingsFile& settings, const SerialDevice& device) {
    QList<int> ports;
    // One device may appear under several ports when more than one port names it.
    for (int port = 1; port <= PortCount; ++port) {
        if (device.isNamedBy(portDevicePath(settings, port)))
            ports << port;
    }
    return ports;
}

QString deviceLine(const SerialDevice& device) {
    QString line = device.preferredPath();
    // The kernel name is added in parentheses only when a stable name exists.
    if (!device.stableName.isEmpty())
        line += QStringLiteral(" (%1)").arg(device.kernelName());
    QStringList facts;
    for (const QString& fact : {device.description, device.manufacturer})
        if (!fact.isEmpty())
            facts << fact;
    if (!device.usbId().isEmpty())
        facts << QStringLiteral("USB ") + device.usbId();
    // Accessibility is always the last fact, so every line ends with it.
    facts << (device.accessible
                  ? QCoreApplication::translate("SerialDevices", "may be opened")
                  : QCoreApplication::translate("SerialDevices", "not accessible to this user"));
    return line + QStringLiteral(": ") + facts.join(QStringLiteral(", "));
}

bool devicePresent(const QString& path) {
    struct stat info {};
    // stat follows links, so a stable name counts as present only when its target is a character
    // device.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISCHR(info.st_mode);
}

QString portDeviceNote(int port, const QString& devicePath, const QList<SerialDevice>& devices) {
    const QString head =
        QCoreApplication::translate("SerialDevices", "COM%1: %2").arg(port).arg(devicePath);
    // A path that is empty, missing or not a character device is reported as not connected,
    // without looking at the device list.
    if (!devicePresent(devicePath))
        return QCoreApplication::translate("SerialDevices", "%1 — not connected").arg(head);
    for (const SerialDevice& device : devices) {
        // The first matching device that has a description supplies it, and a match without one is
        // passed over.
        if (device.isNamedBy(devicePath) && !device.description.isEmpty())
            return head + QStringLiteral(" (%1)").arg(device.description);
    }
    return head;
}

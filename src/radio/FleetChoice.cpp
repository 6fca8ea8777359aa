/*
 * Reads and writes the Several Radios window's checked ports and action in the settings file,
 * builds the list of port names the window shows, and turns a listed name into a device path.
 * fromSettings and save both go through fleetActionKey, so any word save writes is one
 * fromSettings matches again. A COM name goes through portDevicePath and follows the settings'
 * port mapping; any other name is used as the path itself.
 */
#include "radio/FleetChoice.h"

#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "base/StartupSettings.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// The actions fromSettings tries against the stored word; an action left out here could be saved
// but never read back.
constexpr std::array<FleetAction, 4> Actions = {FleetAction::Write, FleetAction::WriteVerify,
                                                FleetAction::Verify, FleetAction::Read};

// "COM1".."COM4": the port number; 0 for any other name.
int comPortOf(const QString& name) {
    // The number must start with 1..9, so "COM0" and "COM01" give 0, and a number above PortCount
    // gives 0 as well. The expression is built once and reused.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"));
    const QRegularExpressionMatch match = com.match(name);
    if (!match.hasMatch())
        return 0;
    const int port = match.captured(1).toInt();
    return port <= PortCount ? port : 0;
}

} // namespace

QString fleetActionKey(FleetAction action) {
    switch (action) {
    case FleetAction::WriteVerify:
        return QStringLiteral("WriteVerify");
    case FleetAction::Verify:
        return QStringLiteral("Verify");
    case FleetAction::Read:
        return QStringLiteral("Read");
    case FleetAction::Write:
    // Any other value also gives "Write", the same action a FleetChoice starts with.
    default:
        return QStringLiteral("Write");
    }
}

FleetChoice FleetChoice::fromSettings(const SettingsFile& settings) {
    FleetChoice choice;
    const QString ports = settings.value(SettingsKeys::FleetSection, SettingsKeys::FleetPorts);
    // A stored "COM1, COM1,,/dev/ttyUSB0" gives COM1 then /dev/ttyUSB0: names are trimmed, empty
    // pieces are skipped, and a repeat keeps its first place.
    for (const QString& part : ports.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !choice.ports.contains(name))
            choice.ports << name;
    }
    const QString action = settings.value(SettingsKeys::FleetSection, SettingsKeys::FleetAction);
    // An empty or unknown word matches nothing, so the action stays Write.
    for (FleetAction each : Actions) {
        if (fleetActionKey(each) == action)
            choice.action = each;
    }
    return choice;
}

bool FleetChoice::save(SettingsFile& settings, QString* error) const {
    // Ports are joined with bare commas, which fromSettings splits again. The lambda returns true,
    // and whatever change reports is returned.
    return settings.change(
        [this](SettingsFile::Snapshot& file) {
            file.setValue(SettingsKeys::FleetSection, SettingsKeys::FleetPorts,
                          ports.join(QLatin1Char(',')));
            file.setValue(SettingsKeys::FleetSection, SettingsKeys::FleetAction,
                          fleetActionKey(action));
            return true;
        },
        error);
}

QStringList fleetPortNames(const QList<SerialDevice>& devices, const QStringList& added) {
    QList<SerialDevice> sorted = devices;
    // The comparator only puts a stable name ahead of a missing one, and a stable sort keeps the
    // system's order inside each group: A(none), B(stable), C(none), D(stable) becomes B, D, A, C.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SerialDevice& a, const SerialDevice& b) {
                         return !a.stableName.isEmpty() && b.stableName.isEmpty();
                     });
    QStringList names;
    // Empty names and repeats are dropped, so a COM name or added path that is already listed
    // keeps its earlier place.
    const auto add = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    };
    for (const SerialDevice& device : sorted)
        add(device.preferredPath());
    for (int port = 1; port <= PortCount; ++port)
        add(SettingsKeys::portKey(port));
    for (const QString& path : added)
        add(path.trimmed());
    return names;
}

QString fleetDevicePath(const SettingsFile& settings, const QString& name) {
    const int port = comPortOf(name);
    // "COM2" becomes the path the settings give port 2; "COM9" or "/dev/ttyUSB0" comes back
    // unchanged.
    return port > 0 ? portDevicePath(settings, port) : name;
}

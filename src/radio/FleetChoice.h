#pragma once

#include "radio/SerialDevices.h"

#include <QString>
#include <QStringList>

class SettingsFile;

// What the Several Radios window does on its ports, as the settings file names it.
enum class FleetAction { Write, WriteVerify, Verify, Read };

// The window's choices: the checked ports by the names the window lists them under, and the
// action. Kept in the settings file's [Fleet] section.
struct FleetChoice {
    QStringList ports;
    FleetAction action = FleetAction::Write;

    // The choice the settings hold: ports separated by commas, blanks around a name ignored,
    // empty names dropped, each name once; an action the settings do not name is Write.
    static FleetChoice fromSettings(const SettingsFile& settings);
    [[nodiscard]] bool save(SettingsFile& settings, QString* error) const;
};

// The settings file's word for an action: "Write", "WriteVerify", "Verify", "Read".
QString fleetActionKey(FleetAction action);

// The ports the window lists, each once, in this order: the serial devices the system has (as
// the device chooser names them, stable names first), COM1..COM4, then `added` paths.
QStringList fleetPortNames(const QList<SerialDevice>& devices, const QStringList& added);

// The device a listed port stands for: COM1..COM4 as the settings map them, any other name
// is the device's own path.
QString fleetDevicePath(const SettingsFile& settings, const QString& name);

#pragma once

#include "base/SettingsFile.h"

#include <QString>

#include <optional>

// What start-up takes from the settings file: the checked serial port (0 when the stored
// number names none of COM1..COM4) and the selected band text.
struct StartupSettings {
    int port = 1;
    QString bandText;
};

// Reads the port and the selected band into `loaded`. When "COM" is empty or not a number,
// writes the nine default keys (leaving every other key as it is) and gives port 1 with the
// default band. A number that names none of the ports ("5", "1.5") gives port 0 and writes
// nothing. A file that cannot be read gives port 1 with the default band and is not written.
// `loaded` is always usable; false says why the settings are not being saved.
[[nodiscard]] bool readStartupSettings(SettingsFile& settings, StartupSettings* loaded,
                                       QString* error);

// The settings as the program's start leaves them, without writing anything: the file as read,
// with the nine default keys set in that reading where readStartupSettings would write them ("COM"
// empty or not a number, also when there is no file). A file that cannot be read gives the
// empty reading, as the program sees it. For the tool, which only reads the settings.
SettingsFile::Snapshot settingsAsStarted(const SettingsFile& settings);

// The selected band: "listlast", then "BAND" followed by that text exactly as read.
QString selectedBandText(const SettingsFile::Snapshot& settings);
QString selectedBandText(const SettingsFile& settings);

// A settings value read as a number: any decimal number, also "3.0" or "1e0"; nothing when it
// is empty, not a number, or outside the 16-bit range.
std::optional<double> parseNumber(const QString& text);

// A settings value read as a 16-bit whole number: "2" and "2.0" are 2; nothing when
// parseNumber gives nothing or the number is not whole ("1.5").
std::optional<int> parseInt16(const QString& text);

constexpr int PortCount = 4;

// The device path of serial port n (1..4): section "Ports", key "COMn", else /dev/ttyUSB(n-1).
QString portDevicePath(const SettingsFile& settings, int port);

#pragma once

#include <QString>

#include <optional>

class SettingsFile;

// What start-up takes from the settings file: the checked serial port (0 when the stored
// number names none of COM1..COM4) and the selected band text.
struct StartupSettings {
    int port = 1;
    QString bandText;
};

// Reads the port and the selected band. When "COM" is empty or not a number, writes the nine
// default keys (leaving every other key as it is) and returns port 1 with the default band.
StartupSettings READ_INIFILES(SettingsFile& settings);

// The selected band: "listlast", then "BAND" followed by that text exactly as read.
QString selectedBandText(const SettingsFile& settings);

// A whole number of at most 16 bits as the settings hold it; nothing when empty or not one.
std::optional<int> parseInt16(const QString& text);

constexpr int PortCount = 4;

// The device path of serial port n (1..4): section "Ports", key "COMn", else /dev/ttyUSB(n-1).
QString portDevicePath(const SettingsFile& settings, int port);

#pragma once

#include "radio/SerialDevices.h"

#include <QStringList>

class SettingsFile;
class QTextStream;

// The tool's "ports" command: the serial devices the system has, one a line, each with the
// COM ports that lead to it.
namespace CliDeviceList {

// The lines: "COM1,COM3  <device>" where ports lead to the device, "-  <device>" where none
// does; "no serial devices found" when there are none.
QStringList lines(const SettingsFile& settings, const QList<SerialDevice>& devices);

// Prints the lines; returns the exit code (always success: an empty list is no failure).
int list(QTextStream& out, QTextStream& err, const SerialDeviceSource& devices);

} // namespace CliDeviceList

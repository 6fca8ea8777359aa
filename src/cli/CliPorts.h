#pragma once

#include "datafile/DataFile.h"
#include "radio/RadioOutcome.h"
#include "radio/ReadOperation.h"

#include <QString>
#include <QStringList>

class SettingsFile;
struct PortOpenError;

// What the tool's radio commands share, on one port or on several: which device a PORT
// argument names, what a port is called in reports, why an output cannot be written, and the
// one-line texts of outcomes and differences.
namespace CliPorts {

// PORT is COM1..COMn as the program's settings file names them (the file is only read), a
// device path, or a bare name: a file in the current folder when there is one, else the serial
// port finds the name under /dev.
QString devicePathOf(const QString& port, const SettingsFile& settings);

// The device behind a path, links followed, for telling whether two ports are one device.
QString deviceIdentity(const QString& devicePath);

// The short name of a device in reports: its path below /dev ("ttyUSB0", "pts/3"), else its
// file name.
QString deviceName(const QString& devicePath);

// Why a new plan file cannot be made at `path`; empty when it can. Checked before the radio
// is read, so that a transfer is never wasted on an output that cannot be written.
QString outputProblem(const QString& path);

// The one-line reason an operation that ended with `outcome` failed; empty for Success.

// What a radio or port stopped at once is called in reports.

// Why the port did not open, in one line, without the device's path in front.

// The name of a channel table column as reports write it.
// Every channel cell and setting in which the radio differs from the plan, one line each.
QStringList differences(const ReadOperation::Plan& radio, const DataFile::Contents& plan);

// The plan file a read makes of what the radio holds.
DataFile::Contents planOf(const ReadOperation::Result& read);

} // namespace CliPorts

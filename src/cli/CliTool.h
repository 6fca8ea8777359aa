#pragma once

#include "cli/ExitCodes.h"
#include "radio/SerialDevices.h"

#include <QStringList>

class QTextStream;

// The command-line tool: batch work on plans and channel lists without a window. Results go
// to `out`, every error to `err` in one line naming the file and the reason. Returns the exit
// code (ExitCodes.h).
namespace CliTool {

using namespace ExitCode;

// `devices` lists the serial devices for "ports"; empty: the system's.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err,
        const SerialDeviceSource& devices = {});

} // namespace CliTool

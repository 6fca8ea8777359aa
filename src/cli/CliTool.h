#pragma once

#include "radio/SerialDevices.h"

#include <QStringList>

class QTextStream;

// The command-line tool: batch work on plans and channel lists without a window. Results go
// to `out`, every error to `err` in one line naming the file and the reason. Returns the exit
// code: 0 on success, 1 when the operation failed, 2 on a usage error; verify has its own
// (below).
namespace CliTool {

constexpr int Success = 0;
constexpr int Failed = 1;
constexpr int UsageError = 2;

// verify's exit codes, as cmp and diff have them: 0 the radio holds the plan, 1 it differs,
// 2 the radio could not be read or the plan file could not be used.
constexpr int Differs = 1;
constexpr int Trouble = 2;

// `devices` lists the serial devices for "ports"; empty: the system's.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err,
        const SerialDeviceSource& devices = {});

} // namespace CliTool

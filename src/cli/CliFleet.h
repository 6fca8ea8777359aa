#pragma once

#include "cli/RadioCommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;
class SettingsFile;

// The radio commands on several ports at once: each port on a thread of its own with its own
// link, so a port that fails never disturbs the others. The plan is checked once, before any
// port is opened; every port gets one result line on standard output.
namespace CliFleet {

// A port named on the command line.
struct Port {
    QString device; // the device path it opens
    QString name;   // how reports call it
};

// The ports the arguments name, or nothing after a usage error (the same device named twice,
// also under two names). Returns the usage error's exit code in `status`.
std::optional<QList<Port>> portsOf(const QStringList& ports, const SettingsFile& settings,
                                   QTextStream& err, int* status);

// Runs the command on every port; 0 when it succeeded on all of them, 1 otherwise, 2 on a usage
// error.
int run(const RadioCommand& command, QTextStream& out, QTextStream& err);

} // namespace CliFleet

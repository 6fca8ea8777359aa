#pragma once

#include "cli/RadioCommand.h"

#include <QString>
#include <QStringList>

class QTextStream;

// The production line: on every port, again and again, wait for a radio to answer, write the
// plan (and read it back when asked), report it, and wait until that radio stops answering
// before taking the next. SIGINT or SIGTERM lets the radios in progress finish, then prints a
// summary; a second one stops the radios in progress at once (they are reported unfinished).
namespace ProductionLine {

// Runs until stopped; 0 when no radio failed, 1 otherwise, 2 on a usage error.
int run(const RadioCommand& args, QTextStream& out, QTextStream& err);

} // namespace ProductionLine

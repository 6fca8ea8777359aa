#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

class QTextStream;

// The production line: on every port, again and again, wait for a radio to answer, write the
// plan (and read it back when asked), report it, and wait until that radio stops answering
// before taking the next. SIGINT or SIGTERM lets the radios in progress finish, then prints a
// summary; a second one stops at once.
namespace ProductionLine {

using namespace std::chrono_literals;
// How often a port asks whether a radio is there: one entry code, then a pause.
constexpr std::chrono::milliseconds ProbeInterval = 1000ms;
// A radio that stays silent to this many probes in a row has been switched off or unplugged.
constexpr int GoneAfterSilentProbes = 2;

struct Arguments {
    QStringList ports;
    QString plan;
    bool initialise = false;
    bool verify = false;
    QString log; // empty: no log
};

// Runs until stopped; 0 when no radio failed, 1 otherwise, 2 on a usage error.
int run(const Arguments& args, QTextStream& out, QTextStream& err);

} // namespace ProductionLine

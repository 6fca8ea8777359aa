#pragma once

#include "RadioSimulator.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// When the simulated radio switches itself off and on, so that one pseudo-terminal can hand a
// program a sequence of radios. SIGUSR1 switches it too.
struct SimPower {
    bool startOff = false;
    int offAfterSessions = -1; // off after this many sessions that used memory (-1: never)
    std::chrono::milliseconds onAfter{-1}; // on again this long after switching off (-1: never)
};

// What the qelta70-radio-sim command line asks for.
struct SimCommandLine {
    SimSettings settings;
    SimFaults faults;
    SimPower power;
    QString linkPath;  // empty: no link
    QString imagePath; // empty: no image file
    bool log = false;
};

// Reads the program's arguments. Prints the help or the version and exits for --help and
// --version; prints why to stderr and returns nothing for an unknown option or a value out of
// range (a number that is no whole number, a band whose limits are out of order, ...).
std::optional<SimCommandLine> readCommandLine(const QStringList& arguments);

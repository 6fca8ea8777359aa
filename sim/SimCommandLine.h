#pragma once

#include "RadioSimulator.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the qelta70-radio-sim command line asks for.
struct SimCommandLine {
    SimSettings settings;
    SimFaults faults;
    QString linkPath;  // empty: no link
    QString imagePath; // empty: no image file
    bool log = false;
};

// Reads the program's arguments. Prints the help or the version and exits for --help and
// --version; prints why to stderr and returns nothing for an unknown option or a value out of
// range (a number that is no whole number, a band whose limits are out of order, ...).
std::optional<SimCommandLine> readCommandLine(const QStringList& arguments);

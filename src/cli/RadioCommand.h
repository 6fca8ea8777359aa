#pragma once

#include <QString>
#include <QStringList>

// A command that talks to radios, as the command line gives it: what to do, on which ports,
// with which files. The same for one port, several, and the production line.
struct RadioCommand {
    enum class Kind { Read, Write, Verify };
    Kind kind = Kind::Read;
    QStringList ports; // device paths, files here, names under /dev, or COM1..COMn
    QString output;    // read: the plan file to make, or the folder of one file per port
    QString plan;      // write, verify: the plan file
    bool initialise = false;
    bool verify = false; // write: read each radio back and compare it with the plan
    bool repeat = false; // write: the production line
    QString log;         // the production line's log; empty: none
};

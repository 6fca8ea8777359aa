#pragma once

#include <QString>

class QTextStream;

// The tool's commands that talk to a radio: read it into a plan file, write a plan file into
// it, and verify it against one. Each returns the tool's exit code.
namespace CliRadio {

// What the command line gave a radio command.
struct Arguments {
    QString port;   // a device path, a file here, a name under /dev, or COM1..COMn
    QString output; // read: the plan file to make
    QString plan;   // write, verify: the plan file
    bool initialise = false;
};

int read(const Arguments& args, QTextStream& out, QTextStream& err);
int write(const Arguments& args, QTextStream& out, QTextStream& err);
int verify(const Arguments& args, QTextStream& out, QTextStream& err);

} // namespace CliRadio

#pragma once

#include "datafile/DataFile.h"
#include "radio/WriteOperation.h"

#include <QList>
#include <QString>

#include <optional>

class QTextStream;
class SettingsFile;

// The tool's commands that talk to a radio: read it into a plan file, write a plan file into
// it, and verify it against one. Each returns the tool's exit code.
namespace CliRadio {

// What the command line gave a radio command.
struct Arguments {
    QString port;   // a device path, a file here, a name under /dev, or COM1..COMn
    QString output; // read: the plan file to make
    QString plan;   // write, verify: the plan file
    bool initialise = false;
    bool verify = false; // write: read the radio back and compare it with the plan
};

// The write requests of `plan` (read from `path`), or nothing after one line on `err` for each
// problem that keeps the radio from holding it.
std::optional<QList<WriteOperation::Request>> checkedRequests(const QString& path,
                                                              const DataFile::Contents& plan,
                                                              const SettingsFile& settings,
                                                              bool initialise, QTextStream& err);

int read(const Arguments& args, QTextStream& out, QTextStream& err);
int write(const Arguments& args, QTextStream& out, QTextStream& err);
int verify(const Arguments& args, QTextStream& out, QTextStream& err);

} // namespace CliRadio

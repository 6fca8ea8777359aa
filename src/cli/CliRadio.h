#pragma once

#include "cli/RadioCommand.h"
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

// The write requests of `plan` (read from `path`), or nothing after one line on `err` for each
// problem that keeps the radio from holding it.
std::optional<QList<WriteOperation::Request>> checkedRequests(const QString& path,
                                                              const DataFile::Contents& plan,
                                                              const SettingsFile& settings,
                                                              bool initialise, QTextStream& err);

// The command on its one port (the first of `ports`).
int run(const RadioCommand& command, QTextStream& out, QTextStream& err);

} // namespace CliRadio

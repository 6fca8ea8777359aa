#pragma once

#include "base/SettingsFile.h"
#include "datafile/DataFile.h"

#include <QString>

#include <optional>

class QTextStream;

// How the tool's commands report: every error as one line on standard error that names the
// file or device and the reason.
namespace CliReport {

// A text of several lines as one: its line breaks folded into "; ".

// Writes "qelta70-cli: <subject>: <reason>" (the reason as one line) and returns the exit code
// of a failed operation.
int failure(QTextStream& err, const QString& subject, const QString& reason);

// A duration as the tool's reports give it: "2.6 s".

// Said on the first SIGINT or SIGTERM of a command on several ports.
QString stoppingNote();

// A usage error: the problem and where to find the usage; returns its exit code.
int usageError(QTextStream& err, const QString& problem);

// The plan file at `path`, or nothing after saying why it cannot be read.
std::optional<DataFile::Contents> readPlan(const QString& path, QTextStream& err);

// The settings file beside the program, which the tool only reads. When it is there but cannot
// be read, says so in one line; its reads then give the defaults.
SettingsFile readSettings(QTextStream& err);

} // namespace CliReport

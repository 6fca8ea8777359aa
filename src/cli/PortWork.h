#pragma once

#include "datafile/DataFile.h"
#include "radio/ReadOperation.h"
#include "radio/WriteOperation.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class RadioLink;
class RadioPort;

// What the tool does with one radio when it works on several ports: each function runs on the
// port's own thread, on a link made there, and tells its progress as it goes.
namespace PortWork {

// How the work on one radio ended.
struct Outcome {
    bool ok = false;
    QString reason;                            // one line, when not ok
    bool stopped = false;                      // stopped at once before it ended
    std::optional<ReadOperation::Result> read; // what a read found
};

// Told the steps done, their number and what the port is doing ("writing", "verifying").
using Report = std::function<void(int done, int maximum, const QString& state)>;

// The serial port at `device`, or nothing with the one-line reason it did not open.
std::unique_ptr<RadioPort> open(const QString& device, QString* reason);

Outcome read(RadioLink& link, const Report& report);
// Writes the requests; then, when `plan` is given, reads the radio back and compares.
Outcome write(RadioLink& link, const QList<WriteOperation::Request>& requests,
              const DataFile::Contents* plan, const Report& report);
Outcome verify(RadioLink& link, const DataFile::Contents& plan, const Report& report);

// After work that was stopped at once: ends programming mode where the port still answers, so
// the radio does not stay waiting for the rest.
void endStopped(RadioLink& link, const RadioPort& port, const Outcome& outcome);

// What a radio or port stopped at once is called in reports.
QString unfinished();

} // namespace PortWork

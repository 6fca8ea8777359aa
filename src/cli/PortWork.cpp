/*
 * Drives ReadOperation and WriteOperation over a link and turns their results into an Outcome,
 * reporting progress through Report. write optionally goes on to verify, and verify is a read
 * followed by a comparison with CliPorts::differences.
 */
#include "cli/PortWork.h"

#include "cli/CliPorts.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"

namespace PortWork {

namespace {

// stopped is set only for RadioOutcome::Stopped, so endStopped acts on nothing else.
Outcome failed(const RadioResult& result) {
    return {false, CliPorts::outcomeText(result.outcome, result.reason),
            result.outcome == RadioOutcome::Stopped, std::nullopt};
}

} // namespace

std::unique_ptr<RadioPort> open(const QString& device, QString* reason) {
    PortOpenError error;
    std::unique_ptr<RadioPort> port = openSerialPort(device, &error);
    if (!port && reason)
        *reason = CliPorts::openProblem(error);
    return port;
}

Outcome read(RadioLink& link, const Report& report) {
    const QString state = QStringLiteral("reading");
    // StepsFor80 is the starting maximum until the operation sends its own range, which the
    // lambdas pick up by reference.
    int maximum = ReadOperation::StepsFor80;
    int done = 0;
    ReadOperation::Progress progress;
    progress.range = [&](int m) {
        maximum = m;
        report(done, maximum, state);
    };
    progress.step = [&] { report(++done, maximum, state); };
    report(0, maximum, state);
    ReadOperation::Result result = ReadOperation::read(link, FeatureSettings(), progress);
    if (!result.ok())
        return failed(result);
    // Reports a full bar on success, even if fewer steps were reported.
    report(maximum, maximum, state);
    return {true, {}, false, std::move(result)};
}

Outcome write(RadioLink& link, const QList<WriteOperation::Request>& requests,
              const DataFile::Contents* plan, const Report& report) {
    const QString state = QStringLiteral("writing");
    const int maximum = WriteOperation::ProgressMaximum;
    report(0, maximum, state);
    const WriteOperation::Result result =
        WriteOperation::write(link, requests, [&](int value) { report(value, maximum, state); });
    if (!result.ok())
        return failed(result);
    // With no plan, a write succeeds with no read result.
    if (!plan)
        return {true, {}, false, std::nullopt};
    return verify(link, *plan, report);
}

Outcome verify(RadioLink& link, const DataFile::Contents& plan, const Report& report) {
    // Shows the read-back's progress under the state "verifying".
    const Outcome back = read(link, [&](int done, int maximum, const QString&) {
        report(done, maximum, QStringLiteral("verifying"));
    });
    if (!back.ok)
        return back;
    const QStringList found = CliPorts::differences(back.read->plan, plan);
    // A difference makes the outcome fail while keeping what was read.
    if (!found.isEmpty())
        return {false, CliPorts::differencesReason(found), false, back.read};
    return back;
}

void endStopped(RadioLink& link, const RadioPort& port, const Outcome& outcome) {
    // Only for work stopped at once on a port that is not lost.
    if (outcome.stopped && !port.lost())
        link.EndCommand();
}

QString unfinished() { return CliPorts::outcomeText(RadioOutcome::Stopped, {}); }

} // namespace PortWork

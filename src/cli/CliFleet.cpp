/*
 * Runs a read, write or verify on several ports at once. run resolves the ports through portsOf,
 * then checks everything it can (the output folder and each file name for a read, the plan and its
 * write requests otherwise) before any port is opened. PortRuns then calls portPlan for each port,
 * first with no result to get the port's job and then with the job's result, which portPlan turns
 * into an Outcome and a finished FleetDisplay line. Only after every run has ended are the read
 * plans written to files and one result line per port printed, and the exit code counts the failed
 * ports.
 */
#include "cli/CliFleet.h"
#include "radio/RadioOutcome.h"

#include "base/SettingsFile.h"
#include "base/SignalNotifier.h"
#include "cli/CliPorts.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/ExitCodes.h"
#include "cli/FleetDisplay.h"
#include "cli/PortRuns.h"
#include "radio/PlanDifferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <memory>
#include <vector>

#include <unistd.h>

namespace CliFleet {

using CliReport::failure;

namespace {

// The plan file a read of the port makes in the folder: named by the device.
QString fileFor(const QString& folder, const Port& port) {
    // A device name below /dev may hold a slash ("pts/3"), which would name a subfolder; it
    // becomes "pts_3.QL7", so every file lies in the folder itself.
    QString name = port.name;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder).filePath(name + QStringLiteral(".QL7"));
}

} // namespace

std::optional<QList<Port>> portsOf(const QStringList& ports, const SettingsFile& settings,
                                   QTextStream& err, int* status) {
    QList<Port> found;
    // The map is keyed by identity, not by spelling, so COM1 and the device path it maps to are
    // caught as one device.
    QHash<QString, QString> named; // device identity -> the PORT that named it
    for (const QString& port : ports) {
        const QString device = CliPorts::devicePathOf(port, settings);
        const QString identity = CliPorts::deviceIdentity(device);
        if (named.contains(identity)) {
            // The same text given twice is reported as a repeat; two different spellings of one
            // device name both spellings.
            const QString& first = named.value(identity);
            *status = CliReport::usageError(
                err, first == port
                         ? QStringLiteral("the port %1 is named twice").arg(port)
                         : QStringLiteral("%1 and %2 are the same device").arg(first, port));
            return std::nullopt;
        }
        // Recorded only after the check, so a port is compared with every port before it and the
        // first naming wins.
        named.insert(identity, port);
        found.append({device, CliPorts::deviceName(device)});
    }
    return found;
}

int run(const RadioCommand& args, QTextStream& out, QTextStream& err) {
    using Command = RadioCommand::Kind;
    const Command command = args.kind;
    const SettingsFile settings = CliReport::readSettings(err);
    // portsOf sets the status only when it fails, so this value is never returned on its own.
    int status = ExitCode::UsageError;
    const std::optional<QList<Port>> ports = portsOf(args.ports, settings, err, &status);
    if (!ports)
        return status;

    // Everything that can be checked is checked before any port is opened.
    std::optional<DataFile::Contents> plan;
    // Stays empty for read and verify; only a write builds requests, and the job below copies them
    // only when present.
    std::optional<QList<WriteOperation::Request>> requests;
    if (command == Command::Read) {
        const QFileInfo folder(args.output);
        // qt_error_string gives the system's text: ENOTDIR when something other than a folder is
        // there, ENOENT when nothing is.
        if (!folder.isDir())
            return failure(err, args.output, qt_error_string(folder.exists() ? ENOTDIR : ENOENT));
        QSet<QString> files;
        for (const Port& port : *ports) {
            const QString file = fileFor(args.output, port);
            // Device names differing only in slash and underscore ("pts/3" and "pts_3") give one
            // file, so this is refused up front rather than letting one read overwrite another.
            if (files.contains(file))
                return CliReport::usageError(
                    err, QStringLiteral("two ports would be read into %1").arg(file));
            files.insert(file);
            const QString problem = CliPorts::outputProblem(file);
            if (!problem.isEmpty())
                return failure(err, file, problem);
        }
    } else {
        plan = CliReport::readPlan(args.plan, err);
        // Verify answers a plan it cannot read with Trouble, as the single-port verify does; read
        // and write answer with Failed.
        if (!plan)
            return command == Command::Verify ? ExitCode::Trouble : ExitCode::Failed;
        if (command == Command::Write) {
            // checkedRequests prints its own line for each problem, so nothing more is said here.
            requests = CliRadio::checkedRequests(args.plan, *plan, settings, args.initialise, err);
            if (!requests)
                return ExitCode::Failed;
        }
    }

    QStringList names;
    for (const Port& port : *ports)
        names << port.name;
    // The display goes before the results are printed below its lines.
    auto display = std::make_unique<FleetDisplay>(names, err, ::isatty(STDERR_FILENO) == 1);

    // How each port's job ended, in the order the ports were given.
    struct Outcome {
        bool ok = false;
        QString reason; // one line, when not ok; a read's file once written
        std::optional<ReadOperation::Result> read;
    };
    // Both vectors are sized once and indexed by the port's position, so each port's calls only
    // ever touch their own slot.
    std::vector<Outcome> outcomes(size_t(ports->size()));
    std::vector<QElapsedTimer> clocks(size_t(ports->size()));
    QStringList devices;
    for (const Port& port : *ports)
        devices << port.device;
    PortRuns runs(devices);
    const auto portPlan = [&](int i, const JobResult* last) -> std::optional<PortRuns::Next> {
        if (!last) {
            // The clock starts when the port's job is handed out, and the elapsed time shown in
            // the display is measured from here.
            clocks[size_t(i)].start();
            RadioJob job;
            job.kind = command == Command::Write ? RadioJob::Kind::Write : RadioJob::Kind::Read;
            if (requests)
                job.requests = *requests;
            job.readBack = args.verify;
            return PortRuns::Next{job, {}};
        }
        Outcome& outcome = outcomes[size_t(i)];
        outcome.ok = last->ok();
        // A port that never opened is described by its open error; otherwise a failed job is
        // described by its outcome and reason.
        if (!last->opened())
            outcome.reason = describeBriefly(*last->openError);
        else if (!last->ok())
            outcome.reason = outcomeText(last->outcome, last->reason);
        outcome.read = last->read;
        // A write without verify carries no read-back and stands on its own result; with verify,
        // or for the verify command, the radio's plan must also match the file.
        if (outcome.ok && command != Command::Read && plan && outcome.read) {
            const QStringList found = CliPorts::differences(outcome.read->plan, *plan);
            if (!found.isEmpty()) {
                outcome.ok = false;
                outcome.reason = PlanDifferences::reason(found);
            }
        }
        const bool stopped = last->outcome == RadioOutcome::Stopped;
        // The display line reads, e.g., "OK in <duration>", "failed in <duration>", or the stopped
        // text when a second signal cut the port off.
        display->finish(i, outcome.ok,
                        (outcome.ok ? QStringLiteral("OK")
                                    : (stopped ? outcomeText(RadioOutcome::Stopped, {})
                                               : QStringLiteral("failed"))) +
                            QStringLiteral(" in ") + durationText(clocks[size_t(i)].elapsed()));
        // No next job: each port runs exactly one job.
        return std::nullopt;
    };
    // The first signal lets the transfers in progress finish, as they would; the second stops
    // them at once, and their ports say so.
    SignalNotifier stopSignals({SIGINT, SIGTERM});
    int stopsAsked = 0;
    QObject::connect(&stopSignals, &SignalNotifier::received, &stopSignals, [&](int) {
        // Only the first signal prints the note; every later one cancels the runs.
        if (++stopsAsked == 1) {
            display->printAbove(err, CliReport::stoppingNote());
            return;
        }
        runs.cancel();
    });
    // Verify, and the read-back that follows a write, show as verifying; other stages show as
    // writing or reading.
    runs.run(portPlan, [&](int i, JobStage stage, int step, int steps) {
        const bool checking =
            command == Command::Verify || (command == Command::Write && stage == JobStage::Reading);
        display->update(i, step, steps,
                        checking ? QStringLiteral("verifying")
                                 : (stage == JobStage::Writing ? QStringLiteral("writing")
                                                               : QStringLiteral("reading")));
    });
    display.reset();

    int failed = 0;
    for (int i = 0; i < ports->size(); ++i) {
        Outcome& outcome = outcomes[size_t(i)];
        const Port& port = ports->at(i);
        // Read files are written only after every port has finished; a write that fails turns that
        // port into a failure with the file's path and reason.
        if (outcome.ok && command == Command::Read) {
            const QString file = fileFor(args.output, port);
            QString error;
            if (DataFile::write(file, CliPorts::planOf(*outcome.read), &error)) {
                outcome.reason = QStringLiteral("into ") + file;
            } else {
                outcome.ok = false;
                outcome.reason = file + QStringLiteral(": ") + error;
            }
        }
        if (!outcome.ok)
            ++failed;
        // A line reads, e.g., "ttyUSB0: OK into out/ttyUSB0.QL7", or the port's name followed by
        // its one-line reason.
        out << port.name << ": "
            << (outcome.ok ? QStringLiteral("OK") + (outcome.reason.isEmpty()
                                                         ? QString()
                                                         : QStringLiteral(" ") + outcome.reason)
                           : oneLine(outcome.reason))
            << "\n";
    }
    out.flush();
    // A single failed port is enough to make the whole command fail.
    return failed == 0 ? ExitCode::Success : ExitCode::Failed;
}

} // namespace CliFleet

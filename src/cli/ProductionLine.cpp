#include "cli/ProductionLine.h"
#include "radio/RadioOutcome.h"

#include "base/SettingsFile.h"
#include "base/SignalNotifier.h"
#include "cli/CliFleet.h"
#include "cli/CliPorts.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/ExitCodes.h"
#include "cli/FleetDisplay.h"
#include "cli/PortRuns.h"
#include "radio/PlanDifferences.h"
#include "radio/ProductionCycle.h"
#include "radio/ProductionLog.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

#include <unistd.h>

namespace ProductionLine {

using CliReport::failure;

namespace {

QString waitingState(int count) {
    return count == 0 ? QStringLiteral("waiting for a radio")
                      : QStringLiteral("%1 done; waiting for the next radio").arg(count);
}

// The line once everything it needs was checked: each port's loop (ProductionCycle) run by
// PortRuns, and what it tells shown on the display, in the tally and in the log.
class Line {
public:
    Line(const RadioCommand& args, const QList<CliFleet::Port>& ports,
         const DataFile::Contents& plan, const QList<WriteOperation::Request>& requests,
         ProductionLog& log, QTextStream& out, QTextStream& err)
        : m_args(args), m_plan(plan), m_log(log), m_out(out), m_err(err),
          m_display(namesOf(ports), err, ::isatty(STDERR_FILENO) == 1),
          m_ports(size_t(ports.size())),
          m_cycle(int(ports.size()), writeJob(requests, args.verify),
                  {[this](int i, int done) { m_display.update(i, 0, 0, waitingState(done)); },
                   [this](int i, int number, const JobResult& result, qint64 ms) {
                       written(i, number, result, ms);
                   },
                   [this](int i, const PortOpenError* error) { probed(i, error); }}) {
        for (int i = 0; i < ports.size(); ++i) {
            m_ports[size_t(i)].name = ports[i].name;
            m_devices << ports[i].device;
        }
    }

    // Runs until stopped; the exit code.
    int run() {
        PortRuns runs(m_devices);
        // The first signal lets the radios in progress finish; the second stops them at once:
        // each port's link gives up, the radio is told to leave programming mode where the
        // port still answers, the port (and its lock) is let go, and the radio is reported
        // unfinished.
        SignalNotifier stopSignals({SIGINT, SIGTERM});
        int stopsAsked = 0;
        QObject::connect(&stopSignals, &SignalNotifier::received, &stopSignals, [&](int) {
            if (++stopsAsked == 1) {
                m_display.printAbove(m_err, CliReport::stoppingNote());
                runs.finishJobs();
                return;
            }
            runs.cancel();
        });
        runs.run([this](int i, const JobResult* last) { return m_cycle.next(i, last); },
                 [this](int i, JobStage stage, int step, int steps) {
                     m_display.update(i, step, steps,
                                      stage == JobStage::Writing ? QStringLiteral("writing")
                                                                 : QStringLiteral("verifying"));
                 },
                 [this](int i) { m_display.update(i, 0, 0, QStringLiteral("stopped")); });
        return summary() == 0 && !m_logFailed ? ExitCode::Success : ExitCode::Failed;
    }

private:
    // One port's tally.
    struct Port {
        QString name;
        int failures = 0;
        int unfinished = 0;
        QString openProblem; // said once on standard error, and again when it changes
    };

    static RadioJob writeJob(const QList<WriteOperation::Request>& requests, bool verify) {
        RadioJob job;
        job.kind = RadioJob::Kind::Write;
        job.requests = requests;
        job.readBack = verify;
        return job;
    }

    static QStringList namesOf(const QList<CliFleet::Port>& ports) {
        QStringList names;
        for (const CliFleet::Port& port : ports)
            names << port.name;
        return names;
    }

    // A write ended: reported, and the port shown waiting for the radio to go.
    void written(int i, int number, const JobResult& result, qint64 ms) {
        const bool ok = reportWrite(m_ports[size_t(i)], number, result, ms);
        if (result.outcome == RadioOutcome::Stopped)
            return;
        m_display.update(i, 0, 0,
                         QStringLiteral("#%1 %2; waiting for it to be switched off")
                             .arg(number)
                             .arg(ok ? QStringLiteral("OK") : QStringLiteral("failed")));
    }

    // A port that did not open says why, on its line and once on standard error.
    void probed(int i, const PortOpenError* error) {
        Port& port = m_ports[size_t(i)];
        if (!error) {
            port.openProblem.clear();
            return;
        }
        const QString problem =
            QStringLiteral("the port does not open: ") + describeBriefly(*error);
        m_display.update(i, 0, 0, problem);
        if (problem != port.openProblem)
            m_display.printAbove(m_err, port.name + QStringLiteral(": ") + problem);
        port.openProblem = problem;
    }

    // Reports the write that ended with `result` on its line, in the tally and in the log;
    // whether it succeeded.
    bool reportWrite(Port& port, int number, const JobResult& result, qint64 ms) {
        bool ok = result.ok();
        QString reason = result.opened() ? outcomeText(result.outcome, result.reason)
                                         : describeBriefly(*result.openError);
        if (ok && result.read) {
            const QStringList found = CliPorts::differences(result.read->plan, m_plan);
            if (!found.isEmpty()) {
                ok = false;
                reason = PlanDifferences::reason(found);
            }
        }
        reason = oneLine(reason);
        const QString radio = QStringLiteral("%1 #%2 ").arg(port.name).arg(number);
        if (ok) {
            m_display.printAbove(m_out, radio + QStringLiteral("OK ") + durationText(ms));
            addToLog(port, number,
                     m_args.verify ? QStringLiteral("written and verified")
                                   : QStringLiteral("written"),
                     ms);
        } else if (result.outcome == RadioOutcome::Stopped) {
            ++port.unfinished;
            m_display.printAbove(
                m_out, radio + QStringLiteral("%1 after %2")
                                   .arg(outcomeText(RadioOutcome::Stopped, {}), durationText(ms)));
            addToLog(port, number, outcomeText(RadioOutcome::Stopped, {}), ms);
        } else {
            ++port.failures;
            m_display.printAbove(
                m_out, radio + QStringLiteral("failed after %1: %2").arg(durationText(ms), reason));
            addToLog(port, number, QStringLiteral("failed: ") + reason, ms);
        }
        return ok;
    }

    // A line the log did not take is said once; the radios go on, and the exit status is 1.
    void addToLog(const Port& port, int number, const QString& result, qint64 ms) {
        QString why;
        if (m_log.add(port.name, number, result, ms, &why) || m_logFailed)
            return;
        m_logFailed = true;
        m_display.printAbove(m_err, QStringLiteral("qelta70-cli: %1: %2").arg(m_args.log, why));
    }

    // Prints each port's tally; the radios that failed or were left unfinished.
    int summary() {
        int failures = 0;
        for (size_t i = 0; i < m_ports.size(); ++i) {
            const Port& port = m_ports[i];
            const int count = m_cycle.count(int(i));
            QString line = QStringLiteral("%1: %2 %3, %4 failed")
                               .arg(port.name)
                               .arg(count)
                               .arg(count == 1 ? QStringLiteral("radio") : QStringLiteral("radios"))
                               .arg(port.failures);
            if (port.unfinished > 0)
                line += QStringLiteral(", %1 %2")
                            .arg(port.unfinished)
                            .arg(outcomeText(RadioOutcome::Stopped, {}));
            m_display.printAbove(m_out, line);
            failures += port.failures + port.unfinished;
        }
        return failures;
    }

    const RadioCommand& m_args;
    const DataFile::Contents& m_plan;
    ProductionLog& m_log;
    QTextStream& m_out;
    QTextStream& m_err;
    FleetDisplay m_display;
    std::vector<Port> m_ports;
    ProductionCycle m_cycle;
    QStringList m_devices;
    bool m_logFailed = false;
};

} // namespace

int run(const RadioCommand& args, QTextStream& out, QTextStream& err) {
    const SettingsFile settings = CliReport::readSettings(err);
    int status = ExitCode::UsageError;
    const std::optional<QList<CliFleet::Port>> ports =
        CliFleet::portsOf(args.ports, settings, err, &status);
    if (!ports)
        return status;
    const std::optional<DataFile::Contents> plan = CliReport::readPlan(args.plan, err);
    if (!plan)
        return ExitCode::Failed;
    const auto requests =
        CliRadio::checkedRequests(args.plan, *plan, settings, args.initialise, err);
    if (!requests)
        return ExitCode::Failed;
    ProductionLog log;
    QString error;
    if (!args.log.isEmpty() && !log.open(args.log, &error))
        return failure(err, args.log, error);
    return Line(args, *ports, *plan, *requests, log, out, err).run();
}

} // namespace ProductionLine

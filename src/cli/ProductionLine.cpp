#include "cli/ProductionLine.h"

#include "base/SettingsFile.h"
#include "base/SignalNotifier.h"
#include "cli/CliFleet.h"
#include "cli/CliPorts.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/ExitCodes.h"
#include "cli/FleetDisplay.h"
#include "cli/PortRuns.h"
#include "cli/ProductionLog.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

#include <unistd.h>

namespace ProductionLine {

using CliReport::failure;
using CliReport::seconds;

namespace {

// A probe: one entry code; any radio that identifies itself counts, so that a radio of another
// model is reported by the write rather than waited for.
constexpr HandshakeRule Probe{1, LinkTiming::Deadline, false};

QString waitingState(int count) {
    return count == 0 ? QStringLiteral("waiting for a radio")
                      : QStringLiteral("%1 done; waiting for the next radio").arg(count);
}

// The line once everything it needs was checked: each port's loop (probe until a radio
// answers, write it, report it, probe until it has gone, and again), decided on this thread
// from each job's result while PortRuns runs the jobs on the ports' threads.
class Line {
public:
    Line(const RadioCommand& args, const QList<CliFleet::Port>& ports,
         const DataFile::Contents& plan, const QList<WriteOperation::Request>& requests,
         ProductionLog& log, QTextStream& out, QTextStream& err)
        : m_args(args), m_plan(plan), m_log(log), m_out(out), m_err(err),
          m_display(namesOf(ports), err, ::isatty(STDERR_FILENO) == 1),
          m_ports(size_t(ports.size())) {
        for (int i = 0; i < ports.size(); ++i) {
            m_ports[size_t(i)].name = ports[i].name;
            m_devices << ports[i].device;
        }
        m_probe.kind = RadioJob::Kind::Probe;
        m_probe.probe = Probe;
        m_write.kind = RadioJob::Kind::Write;
        m_write.requests = requests;
        m_write.readBack = args.verify;
        m_clock.start();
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
        runs.run([this](int i, const JobResult* last) { return next(i, last); },
                 [this](int i, JobStage stage, int step, int steps) {
                     m_display.update(i, step, steps,
                                      stage == JobStage::Writing ? QStringLiteral("writing")
                                                                 : QStringLiteral("verifying"));
                 },
                 [this](int i) { m_display.update(i, 0, 0, QStringLiteral("stopped")); });
        return summary() == 0 && !m_logFailed ? ExitCode::Success : ExitCode::Failed;
    }

private:
    // One port's place in its loop, and its tally.
    struct Port {
        QString name;
        int count = 0; // radios taken, the unfinished ones too
        int failures = 0;
        int unfinished = 0;
        bool waiting = true; // for a radio; else for the one written to go
        RadioPresence presence;
        qint64 probeAt = -1; // when the last probe started, on m_clock
        QElapsedTimer written;
        QString openProblem; // said once on standard error, and again when it changes
    };

    static QStringList namesOf(const QList<CliFleet::Port>& ports) {
        QStringList names;
        for (const CliFleet::Port& port : ports)
            names << port.name;
        return names;
    }

    // The port's next job after `last` (null: its first).
    std::optional<PortRuns::Next> next(int i, const JobResult* last) {
        Port& port = m_ports[size_t(i)];
        if (!last) {
            m_display.update(i, 0, 0, waitingState(0));
            return nextProbe(port);
        }
        if (port.written.isValid()) { // the write has ended
            const qint64 ms = port.written.elapsed();
            port.written.invalidate();
            const bool ok = reportWrite(port, *last, ms);
            if (last->outcome == RadioOutcome::Stopped)
                return std::nullopt;
            m_display.update(i, 0, 0,
                             QStringLiteral("#%1 %2; waiting for it to be switched off")
                                 .arg(port.count)
                                 .arg(ok ? QStringLiteral("OK") : QStringLiteral("failed")));
            port.waiting = false;
            port.presence = RadioPresence();
            port.probeAt = m_clock.elapsed(); // the first probe a second after the write
            return nextProbe(port);
        }
        const bool answers = answered(i, *last);
        if (port.waiting) {
            if (!answers)
                return nextProbe(port);
            ++port.count;
            port.written.start();
            return PortRuns::Next{m_write, {}};
        }
        if (port.presence.probed(answers)) {
            port.waiting = true;
            m_display.update(i, 0, 0, waitingState(port.count));
        }
        return nextProbe(port);
    }

    // Probes go out one ProbeInterval apart, start to start, whatever a probe took (a silent
    // radio keeps one waiting for its deadline).
    PortRuns::Next nextProbe(Port& port) {
        const qint64 now = m_clock.elapsed();
        const qint64 left =
            port.probeAt < 0 ? 0 : std::max<qint64>(0, port.probeAt + ProbeInterval.count() - now);
        port.probeAt = now + left;
        return PortRuns::Next{m_probe, std::chrono::milliseconds(left)};
    }

    // Whether a radio answered the probe; a port that did not open says why.
    bool answered(int i, const JobResult& result) {
        Port& port = m_ports[size_t(i)];
        if (result.opened()) {
            port.openProblem.clear();
            return result.ok();
        }
        const QString problem =
            QStringLiteral("the port does not open: ") + CliPorts::openProblem(*result.openError);
        m_display.update(i, 0, 0, problem);
        if (problem != port.openProblem)
            m_display.printAbove(m_err, port.name + QStringLiteral(": ") + problem);
        port.openProblem = problem;
        return false;
    }

    // Reports the write that ended with `result` on its line, in the tally and in the log;
    // whether it succeeded.
    bool reportWrite(Port& port, const JobResult& result, qint64 ms) {
        bool ok = result.ok();
        QString reason = result.opened() ? CliPorts::outcomeText(result.outcome, result.reason)
                                         : CliPorts::openProblem(*result.openError);
        if (ok && result.read) {
            const QStringList found = CliPorts::differences(result.read->plan, m_plan);
            if (!found.isEmpty()) {
                ok = false;
                reason = CliPorts::differencesReason(found);
            }
        }
        reason = CliReport::oneLine(reason);
        const QString radio = QStringLiteral("%1 #%2 ").arg(port.name).arg(port.count);
        if (ok) {
            m_display.printAbove(m_out, radio + QStringLiteral("OK ") + seconds(ms));
            addToLog(port,
                     m_args.verify ? QStringLiteral("written and verified")
                                   : QStringLiteral("written"),
                     ms);
        } else if (result.outcome == RadioOutcome::Stopped) {
            ++port.unfinished;
            m_display.printAbove(
                m_out,
                radio + QStringLiteral("%1 after %2").arg(CliPorts::unfinished(), seconds(ms)));
            addToLog(port, CliPorts::unfinished(), ms);
        } else {
            ++port.failures;
            m_display.printAbove(
                m_out, radio + QStringLiteral("failed after %1: %2").arg(seconds(ms), reason));
            addToLog(port, QStringLiteral("failed: ") + reason, ms);
        }
        return ok;
    }

    // A line the log did not take is said once; the radios go on, and the exit status is 1.
    void addToLog(const Port& port, const QString& result, qint64 ms) {
        QString why;
        if (m_log.add(port.name, port.count, result, ms, &why) || m_logFailed)
            return;
        m_logFailed = true;
        m_display.printAbove(m_err, QStringLiteral("qelta70-cli: %1: %2").arg(m_args.log, why));
    }

    // Prints each port's tally; the radios that failed or were left unfinished.
    int summary() {
        int failures = 0;
        for (const Port& port : m_ports) {
            QString line =
                QStringLiteral("%1: %2 %3, %4 failed")
                    .arg(port.name)
                    .arg(port.count)
                    .arg(port.count == 1 ? QStringLiteral("radio") : QStringLiteral("radios"))
                    .arg(port.failures);
            if (port.unfinished > 0)
                line += QStringLiteral(", %1 %2").arg(port.unfinished).arg(CliPorts::unfinished());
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
    QStringList m_devices;
    RadioJob m_probe;
    RadioJob m_write;
    QElapsedTimer m_clock;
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

#include "cli/ProductionLine.h"

#include "cli/CliFleet.h"
#include "cli/CliPorts.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/ExitCodes.h"
#include "cli/FleetDisplay.h"
#include "cli/PortRuns.h"
#include "settings/SettingsFile.h"
#include "settings/SignalNotifier.h"
#include "settings/WriteTarget.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace ProductionLine {

using CliReport::failure;

namespace {

// A probe: one entry code; any radio that identifies itself counts, so that a radio of another
// model is reported by the write rather than waited for.
constexpr HandshakeRule Probe{1, LinkTiming::Deadline, false};

QString seconds(qint64 ms) { return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 1); }

// One port's tally, kept on the main thread.
struct Tally {
    QString name;
    int radios = 0; // every radio taken, the unfinished ones too
    int failures = 0;
    int unfinished = 0;
};

// The log: one line per radio, appended at once.
class Log {
public:
    [[nodiscard]] bool open(const QString& path, QString* error) {
        const int fd = WriteTarget::open(path, O_WRONLY | O_APPEND | O_CREAT, 0666, error);
        if (fd < 0)
            return false;
        if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append,
                         QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *error = m_file.errorString();
            return false;
        }
        return true;
    }

    // Time, port, count, result, duration, separated by tabs, written at once. False with the
    // reason when the line could not be written (a full disk).
    [[nodiscard]] bool add(const QString& port, int count, const QString& result, qint64 ms,
                           QString* error) {
        if (!m_file.isOpen())
            return true;
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray line =
            QStringLiteral("%1\t%2\t#%3\t%4\t%5\n")
                .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate), port)
                .arg(count)
                .arg(result, seconds(ms))
                .toUtf8();
        // Straight to the descriptor, so that a failure keeps the system's reason ("No space
        // left on device"); QFile's buffer would lose it.
        qsizetype done = 0;
        while (done < line.size()) {
            const ssize_t n =
                ::write(m_file.handle(), line.constData() + done, size_t(line.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *error = qt_error_string(n < 0 ? errno : EIO);
                return false;
            }
            done += n;
        }
        return true;
    }

private:
    QFile m_file;
};

} // namespace

int run(const Arguments& args, QTextStream& out, QTextStream& err) {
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
    Log log;
    QString error;
    if (!args.log.isEmpty() && !log.open(args.log, &error))
        return failure(err, args.log, error);

    SignalNotifier stopSignals({SIGINT, SIGTERM});
    std::vector<Tally> tallies;
    QStringList names;
    for (const CliFleet::Port& port : *ports) {
        tallies.push_back({port.name, 0, 0, 0});
        names << port.name;
    }
    FleetDisplay display(names, err, ::isatty(STDERR_FILENO) == 1);
    const QString written =
        args.verify ? QStringLiteral("written and verified") : QStringLiteral("written");

    // A line the log did not take is said once; the radios go on, and the exit status is 1.
    bool logFailed = false;
    const auto addToLog = [&](const QString& port, int count, const QString& result, qint64 ms) {
        QString why;
        if (log.add(port, count, result, ms, &why) || logFailed)
            return;
        logFailed = true;
        display.printAbove(err, QStringLiteral("qelta70-cli: %1: %2").arg(args.log, why));
    };

    const auto summary = [&] {
        int failures = 0;
        for (const Tally& t : tallies) {
            QString line =
                QStringLiteral("%1: %2 %3, %4 failed")
                    .arg(t.name)
                    .arg(t.radios)
                    .arg(t.radios == 1 ? QStringLiteral("radio") : QStringLiteral("radios"))
                    .arg(t.failures);
            if (t.unfinished > 0)
                line += QStringLiteral(", %1 %2").arg(t.unfinished).arg(CliPorts::unfinished());
            display.printAbove(out, line);
            failures += t.failures + t.unfinished;
        }
        return failures;
    };

    // Each port's place in its loop: probe until a radio answers, write it, report it, probe
    // until it has gone, and again.
    struct Loop {
        int count = 0;       // radios taken
        bool waiting = true; // for a radio; else for the one written to go
        RadioPresence presence;
        qint64 probeAt = -1; // when the last probe started, on `clock`
        QElapsedTimer written;
        QString openProblem; // said once on standard error, and again when it changes
    };
    std::vector<Loop> loops(size_t(ports->size()));
    QElapsedTimer clock;
    clock.start();
    RadioJob probe;
    probe.kind = RadioJob::Kind::Probe;
    probe.probe = Probe;
    RadioJob write;
    write.kind = RadioJob::Kind::Write;
    write.requests = *requests;
    write.readBack = args.verify;
    // Probes go out one ProbeInterval apart, start to start, whatever a probe took (a silent
    // radio keeps one waiting for its deadline).
    const auto nextProbe = [&](Loop& loop) {
        const qint64 now = clock.elapsed();
        const qint64 left =
            loop.probeAt < 0 ? 0 : std::max<qint64>(0, loop.probeAt + ProbeInterval.count() - now);
        loop.probeAt = now + left;
        return PortRuns::Next{probe, std::chrono::milliseconds(left)};
    };
    const auto waitingState = [](int count) {
        return count == 0 ? QStringLiteral("waiting for a radio")
                          : QStringLiteral("%1 done; waiting for the next radio").arg(count);
    };
    // Whether a radio answered the probe; a port that did not open says why.
    const auto answered = [&](int i, const JobResult& result) {
        Loop& loop = loops[size_t(i)];
        if (result.opened()) {
            loop.openProblem.clear();
            return result.ok();
        }
        const QString problem =
            QStringLiteral("the port does not open: ") + CliPorts::openProblem(*result.openError);
        display.update(i, 0, 0, problem);
        if (problem != loop.openProblem)
            display.printAbove(err, tallies[size_t(i)].name + QStringLiteral(": ") + problem);
        loop.openProblem = problem;
        return false;
    };
    const auto reportWrite = [&](int i, const JobResult& result, qint64 ms) {
        Tally& t = tallies[size_t(i)];
        const int count = loops[size_t(i)].count;
        ++t.radios;
        bool ok = result.ok();
        QString reason = CliPorts::outcomeText(result.outcome, result.reason);
        if (!result.opened())
            reason = CliPorts::openProblem(*result.openError);
        if (ok && result.read) {
            const QStringList found = CliPorts::differences(result.read->plan, *plan);
            if (!found.isEmpty()) {
                ok = false;
                reason = CliPorts::differencesReason(found);
            }
        }
        reason = CliReport::oneLine(reason);
        if (ok) {
            display.printAbove(
                out, QStringLiteral("%1 #%2 OK %3").arg(t.name).arg(count).arg(seconds(ms)));
            addToLog(t.name, count, written, ms);
        } else if (result.outcome == RadioOutcome::Stopped) {
            ++t.unfinished;
            display.printAbove(out, QStringLiteral("%1 #%2 %3 after %4")
                                        .arg(t.name)
                                        .arg(count)
                                        .arg(CliPorts::unfinished(), seconds(ms)));
            addToLog(t.name, count, CliPorts::unfinished(), ms);
        } else {
            ++t.failures;
            display.printAbove(out, QStringLiteral("%1 #%2 failed after %3: %4")
                                        .arg(t.name)
                                        .arg(count)
                                        .arg(seconds(ms), reason));
            addToLog(t.name, count, QStringLiteral("failed: ") + reason, ms);
        }
        return ok;
    };
    const auto portPlan = [&](int i, const JobResult* last) -> std::optional<PortRuns::Next> {
        Loop& loop = loops[size_t(i)];
        if (!last) {
            display.update(i, 0, 0, waitingState(0));
            return nextProbe(loop);
        }
        if (loop.written.isValid()) { // the write has ended
            const qint64 ms = loop.written.elapsed();
            loop.written.invalidate();
            const bool ok = reportWrite(i, *last, ms);
            if (last->outcome == RadioOutcome::Stopped)
                return std::nullopt;
            display.update(i, 0, 0,
                           QStringLiteral("#%1 %2; waiting for it to be switched off")
                               .arg(loop.count)
                               .arg(ok ? QStringLiteral("OK") : QStringLiteral("failed")));
            loop.waiting = false;
            loop.presence = RadioPresence();
            loop.probeAt = clock.elapsed(); // the first probe a second after the write
            return nextProbe(loop);
        }
        const bool answers = answered(i, *last);
        if (loop.waiting) {
            if (!answers)
                return nextProbe(loop);
            ++loop.count;
            loop.written.start();
            return PortRuns::Next{write, {}};
        }
        if (loop.presence.probed(answers)) {
            loop.waiting = true;
            display.update(i, 0, 0, waitingState(loop.count));
        }
        return nextProbe(loop);
    };

    QStringList devices;
    for (const CliFleet::Port& port : *ports)
        devices << port.device;
    PortRuns runs(devices);
    // The first signal lets the radios in progress finish; the second stops them at once:
    // each port's link gives up, the radio is told to leave programming mode where the port
    // still answers, the port (and its lock) is let go, and the radio is reported unfinished.
    int stopsAsked = 0;
    QObject::connect(&stopSignals, &SignalNotifier::received, &stopSignals, [&](int) {
        if (++stopsAsked == 1) {
            display.printAbove(err, CliReport::stoppingNote());
            runs.finishJobs();
            return;
        }
        runs.cancel();
    });
    runs.run(
        portPlan,
        [&](int i, JobStage stage, int step, int steps) {
            display.update(i, step, steps,
                           stage == JobStage::Writing ? QStringLiteral("writing")
                                                      : QStringLiteral("verifying"));
        },
        [&](int i) { display.update(i, 0, 0, QStringLiteral("stopped")); });
    const int failures = summary();
    return failures == 0 && !logFailed ? ExitCode::Success : ExitCode::Failed;
}

} // namespace ProductionLine

#include "cli/ProductionLine.h"

#include "cli/CliFleet.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/CliTool.h"
#include "cli/FleetDisplay.h"
#include "cli/PortThread.h"
#include "cli/PortWork.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"
#include "settings/SettingsFile.h"
#include "settings/SignalNotifier.h"
#include "settings/WriteTarget.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdlib>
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
    int radios = 0;
    int failures = 0;
    int inProgress = 0; // the number of the radio being written, 0 when none
    QElapsedTimer since;
};

// The log: one line per radio, appended and flushed at once.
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

    // Time, port, count, result, duration, separated by tabs.
    void add(const QString& port, int count, const QString& result, qint64 ms) {
        if (!m_file.isOpen())
            return;
        const QDateTime now = QDateTime::currentDateTime();
        const QString line =
            QStringLiteral("%1\t%2\t#%3\t%4\t%5\n")
                .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate), port)
                .arg(count)
                .arg(result, seconds(ms));
        m_file.write(line.toUtf8());
        m_file.flush();
    }

private:
    QFile m_file;
};

} // namespace

int run(const Arguments& args, QTextStream& out, QTextStream& err) {
    const SettingsFile settings = CliReport::readSettings(err);
    int status = CliTool::UsageError;
    const std::optional<QList<CliFleet::Port>> ports =
        CliFleet::portsOf(args.ports, settings, err, &status);
    if (!ports)
        return status;
    const std::optional<DataFile::Contents> plan = CliReport::readPlan(args.plan, err);
    if (!plan)
        return CliTool::Failed;
    const auto requests =
        CliRadio::checkedRequests(args.plan, *plan, settings, args.initialise, err);
    if (!requests)
        return CliTool::Failed;
    Log log;
    QString error;
    if (!args.log.isEmpty() && !log.open(args.log, &error))
        return failure(err, args.log, error);

    SignalNotifier stopSignals({SIGINT, SIGTERM});
    std::vector<Tally> tallies;
    QStringList names;
    for (const CliFleet::Port& port : *ports) {
        tallies.push_back({port.name, 0, 0, 0, {}});
        names << port.name;
    }
    FleetDisplay display(names, err, ::isatty(STDERR_FILENO) == 1);
    const QString written =
        args.verify ? QStringLiteral("written and verified") : QStringLiteral("written");

    const auto summary = [&] {
        int failures = 0;
        for (const Tally& t : tallies) {
            display.printAbove(
                out, QStringLiteral("%1: %2 %3, %4 failed")
                         .arg(t.name)
                         .arg(t.radios)
                         .arg(t.radios == 1 ? QStringLiteral("radio") : QStringLiteral("radios"))
                         .arg(t.failures));
            failures += t.failures;
        }
        return failures;
    };

    std::vector<std::unique_ptr<PortThread>> threads;
    for (int i = 0; i < ports->size(); ++i) {
        const QString device = ports->at(i).device;
        const bool verify = args.verify;
        auto work = [device, verify, plan, requests, i, &display, &tallies, &out, &err, &log,
                     written](PortThread& self) {
            const auto report = [&self, &display, i](int done, int maximum, const QString& state) {
                self.post([&display, i, done, maximum, state] {
                    display.update(i, done, maximum, state);
                });
            };
            std::unique_ptr<RadioPort> port;
            std::unique_ptr<RadioLink> link;
            QString openProblem; // said once on standard error, and again when it changes
            // Whether a radio answers a probe; the port is opened again after it was lost.
            const auto answers = [&] {
                if (!port || port->lost()) {
                    link.reset();
                    port.reset();
                    QString why;
                    port = PortWork::open(device, &why);
                    if (!port) {
                        const QString problem = QStringLiteral("the port does not open: ") + why;
                        report(0, 0, problem);
                        if (problem != openProblem)
                            self.post([&display, &err, &tallies, i, problem] {
                                display.printAbove(err, tallies[size_t(i)].name +
                                                            QStringLiteral(": ") + problem);
                            });
                        openProblem = problem;
                        return false;
                    }
                    openProblem.clear();
                    link = std::make_unique<RadioLink>(*port);
                }
                if (!link->handshake(Probe).ok())
                    return false;
                link->EndCommand();
                return true;
            };
            int count = 0;
            while (!self.stopping()) {
                report(0, 0,
                       count == 0
                           ? QStringLiteral("waiting for a radio")
                           : QStringLiteral("%1 done; waiting for the next radio").arg(count));
                bool found = false;
                while (!(found = answers()) && self.pause(ProbeInterval)) {
                }
                if (!found || self.stopping())
                    break;
                ++count;
                self.post([&tallies, i, count] {
                    tallies[size_t(i)].inProgress = count;
                    tallies[size_t(i)].since.start();
                });
                QElapsedTimer clock;
                clock.start();
                const PortWork::Outcome outcome =
                    PortWork::write(*link, *requests, verify ? &*plan : nullptr, report);
                const qint64 ms = clock.elapsed();
                self.post([&, i, count, outcome, ms] {
                    Tally& t = tallies[size_t(i)];
                    t.inProgress = 0;
                    ++t.radios;
                    const QString reason = CliReport::oneLine(outcome.reason);
                    if (outcome.ok) {
                        display.printAbove(
                            out,
                            QStringLiteral("%1 #%2 OK %3").arg(t.name).arg(count).arg(seconds(ms)));
                        log.add(t.name, count, written, ms);
                    } else {
                        ++t.failures;
                        display.printAbove(out, QStringLiteral("%1 #%2 failed after %3: %4")
                                                    .arg(t.name)
                                                    .arg(count)
                                                    .arg(seconds(ms), reason));
                        log.add(t.name, count, QStringLiteral("failed: ") + reason, ms);
                    }
                });
                report(0, 0,
                       QStringLiteral("#%1 %2; waiting for it to be switched off")
                           .arg(count)
                           .arg(outcome.ok ? QStringLiteral("OK") : QStringLiteral("failed")));
                int silent = 0;
                while (silent < GoneAfterSilentProbes && self.pause(ProbeInterval))
                    silent = answers() ? 0 : silent + 1;
            }
            report(0, 0, QStringLiteral("stopped"));
        };
        threads.push_back(std::make_unique<PortThread>(work));
    }

    int stopsAsked = 0;
    QObject::connect(&stopSignals, &SignalNotifier::received, &stopSignals, [&](int) {
        if (++stopsAsked == 1) {
            display.printAbove(err, QStringLiteral("stopping: the radios in progress are "
                                                   "finished first (again to stop at once)"));
            for (const auto& thread : threads)
                thread->requestStop();
            return;
        }
        // At once: a radio in progress stays as it is, reported unfinished.
        int unfinished = 0;
        for (Tally& t : tallies) {
            if (t.inProgress == 0)
                continue;
            ++unfinished;
            const qint64 ms = t.since.elapsed();
            display.printAbove(out, QStringLiteral("%1 #%2 unfinished after %3")
                                        .arg(t.name)
                                        .arg(t.inProgress)
                                        .arg(seconds(ms)));
            log.add(t.name, t.inProgress, QStringLiteral("unfinished"), ms);
        }
        const int failures = summary();
        out.flush();
        err.flush();
        std::_Exit(failures + unfinished == 0 ? CliTool::Success : CliTool::Failed);
    });

    PortThread::runAll(threads);
    return summary() == 0 ? CliTool::Success : CliTool::Failed;
}

} // namespace ProductionLine

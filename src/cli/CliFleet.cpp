#include "cli/CliFleet.h"

#include "cli/CliPorts.h"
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
    QString name = port.name;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder).filePath(name + QStringLiteral(".QL7"));
}

} // namespace

std::optional<QList<Port>> portsOf(const QStringList& ports, const SettingsFile& settings,
                                   QTextStream& err, int* status) {
    QList<Port> found;
    QHash<QString, QString> named; // device identity -> the PORT that named it
    for (const QString& port : ports) {
        const QString device = CliPorts::devicePathOf(port, settings);
        const QString identity = CliPorts::deviceIdentity(device);
        if (named.contains(identity)) {
            const QString& first = named.value(identity);
            *status = CliReport::usageError(
                err, first == port
                         ? QStringLiteral("the port %1 is named twice").arg(port)
                         : QStringLiteral("%1 and %2 are the same device").arg(first, port));
            return std::nullopt;
        }
        named.insert(identity, port);
        found.append({device, CliPorts::deviceName(device)});
    }
    return found;
}

int run(Command command, const Arguments& args, QTextStream& out, QTextStream& err) {
    const SettingsFile settings = CliReport::readSettings(err);
    int status = CliTool::UsageError;
    const std::optional<QList<Port>> ports = portsOf(args.ports, settings, err, &status);
    if (!ports)
        return status;

    // Everything that can be checked is checked before any port is opened.
    std::optional<DataFile::Contents> plan;
    std::optional<QList<WriteOperation::Request>> requests;
    if (command == Command::Read) {
        const QFileInfo folder(args.output);
        if (!folder.isDir())
            return failure(err, args.output, qt_error_string(folder.exists() ? ENOTDIR : ENOENT));
        QSet<QString> files;
        for (const Port& port : *ports) {
            const QString file = fileFor(args.output, port);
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
        if (!plan)
            return command == Command::Verify ? CliTool::Trouble : CliTool::Failed;
        if (command == Command::Write) {
            requests = CliRadio::checkedRequests(args.plan, *plan, settings, args.initialise, err);
            if (!requests)
                return CliTool::Failed;
        }
    }

    QStringList names;
    for (const Port& port : *ports)
        names << port.name;
    // The display goes before the results are printed below its lines.
    auto display = std::make_unique<FleetDisplay>(names, err, ::isatty(STDERR_FILENO) == 1);

    // Each thread gets its own copies of what it works from.
    std::vector<PortWork::Outcome> outcomes(size_t(ports->size()));
    std::vector<std::unique_ptr<PortThread>> threads;
    for (int i = 0; i < ports->size(); ++i) {
        const QString device = ports->at(i).device;
        const bool checkBack = args.verify;
        auto work = [device, command, checkBack, plan, requests, i, &outcomes,
                     display = display.get()](PortThread& self) {
            QElapsedTimer clock;
            clock.start();
            const PortWork::Report report = [&self, display, i](int done, int maximum,
                                                                const QString& state) {
                self.post([display, i, done, maximum, state] {
                    display->update(i, done, maximum, state);
                });
            };
            PortWork::Outcome outcome;
            if (const std::unique_ptr<RadioPort> port = PortWork::open(device, &outcome.reason)) {
                RadioLink link(*port, self.linkStop());
                switch (command) {
                case Command::Read:
                    outcome = PortWork::read(link, report);
                    break;
                case Command::Write:
                    outcome =
                        PortWork::write(link, *requests, checkBack ? &*plan : nullptr, report);
                    break;
                case Command::Verify:
                    outcome = PortWork::verify(link, *plan, report);
                    break;
                }
                PortWork::endStopped(link, *port, outcome);
            }
            const QString state =
                (outcome.ok
                     ? QStringLiteral("OK")
                     : (outcome.stopped ? PortWork::unfinished() : QStringLiteral("failed"))) +
                QStringLiteral(" in %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1);
            self.post([&outcomes, display, i, outcome, state] {
                outcomes[size_t(i)] = outcome;
                display->finish(i, state);
            });
        };
        threads.push_back(std::make_unique<PortThread>(work));
    }
    // The first signal lets the transfers in progress finish, as they would; the second stops
    // them at once, and their ports say so.
    SignalNotifier stopSignals({SIGINT, SIGTERM});
    int stopsAsked = 0;
    QObject::connect(&stopSignals, &SignalNotifier::received, &stopSignals, [&](int) {
        if (++stopsAsked == 1) {
            display->printAbove(err, CliReport::stoppingNote());
            return;
        }
        for (const auto& thread : threads)
            thread->stopNow();
    });
    PortThread::runAll(threads);
    display.reset();

    int failed = 0;
    for (int i = 0; i < ports->size(); ++i) {
        PortWork::Outcome& outcome = outcomes[size_t(i)];
        const Port& port = ports->at(i);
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
        out << port.name << ": "
            << (outcome.ok ? QStringLiteral("OK") + (outcome.reason.isEmpty()
                                                         ? QString()
                                                         : QStringLiteral(" ") + outcome.reason)
                           : CliReport::oneLine(outcome.reason))
            << "\n";
    }
    out.flush();
    return failed == 0 ? CliTool::Success : CliTool::Failed;
}

} // namespace CliFleet

// Runs the qelta70-cli program's write of a full 80-channel plan on 1 and on 4 simulated radios
// (qelta70-radio-sim programs, each on its own pseudo-terminal at 4800 baud, replies paced byte
// by byte), and prints each run's wall time against the wire bound and the tool's processor
// time. Then: how long a port with no radio takes to give up (six tries of 0.5 s) alone and
// beside three ports that write, and the processor time of the production line waiting on 4
// ports where every radio is switched off.
// Usage: fleet_write_bench [rounds] [idle seconds]
#include "FullPlan.h"
#include "SimulatorPrograms.h"
#include "base/SettingsFile.h"
#include "datafile/DataFile.h"
#include "radio/AlignFields.h"
#include "radio/Frames.h"
#include "radio/SerialLine.h"
#include "radio/WriteOperation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The full plan as a plan file holds it.
DataFile::Contents fullPlanFile() {
    DataFile::Contents plan;
    plan.bandText = QStringLiteral("400-470MHz");
    plan.channels = fullPlan();
    return plan;
}

// The time the bytes of a write take on the wire: the handshake, every request and its ACK,
// the end command.
double wireBoundSeconds(const DataFile::Contents& plan) {
    const SettingsFile settings(QStringLiteral("/nonexistent/QELTA70.ini"));
    const auto requests = WriteOperation::requests(WriteOperation::sourceOf(
        plan.channels, plan.features, plan.bandText, settings, WriteOperation::Mode::Write,
        AlignFields::designValues(), QDate::currentDate()));
    long long bytes =
        Frames::entryCode().size() + Frames::IdentReplyLength + Frames::endCommand().size();
    for (const WriteOperation::Request& r : std::get<QList<WriteOperation::Request>>(requests))
        bytes += r.frame.size() + 1;
    return std::chrono::duration<double>(SerialLine::wireTime(bytes)).count();
}

double childrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A process's processor time so far, from /proc.
double cpuSecondsOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the line (utime, stime) are 12 and 13 after the name.
    return fields.size() > 13
               ? (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK))
               : 0;
}

struct Run {
    double wall = 0;
    double cpu = 0;
    int exitCode = -1;
};

Run tool(const QStringList& arguments) {
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QProcess cli;
    cli.start(QStringLiteral(CLI_PROGRAM), arguments);
    cli.waitForFinished(120000);
    Run run;
    run.wall = double(clock.nsecsElapsed()) / 1e9;
    run.cpu = childrenCpuSeconds() - cpuBefore;
    run.exitCode = cli.exitCode();
    return run;
}

QStringList portArguments(const QStringList& links) {
    QStringList arguments;
    for (const QString& link : links)
        arguments << QStringLiteral("--port") << link;
    return arguments;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    QTemporaryDir dir;
    const DataFile::Contents plan = fullPlanFile();
    const QString planFile = dir.filePath(QStringLiteral("plan.QL7"));
    if (!DataFile::write(planFile, plan, nullptr))
        return 1;
    const double bound = wireBoundSeconds(plan);

    SimulatorPrograms radios(dir.path());
    QStringList links;
    for (int i = 1; i <= 4; ++i)
        links << radios.start(QStringLiteral("radio%1").arg(i), {"--paced"});
    const QString silent = radios.start(QStringLiteral("silent"), {"--silent"});

    std::printf("write of a full 80-channel plan at %d baud; wire bound %.3f s\n",
                SerialLine::BitsPerSecond, bound);
    double best1 = 1e9, best4 = 1e9;
    for (int round = 1; round <= rounds; ++round) {
        for (int count : {1, 4}) {
            const Run run = tool(QStringList{"write"} + portArguments(links.mid(0, count)) +
                                 QStringList{planFile});
            std::printf("round %d, %d %s: exit %d, wall %.3f s (%.3f x the wire bound), "
                        "processor %.3f s (%.2f %% of one core)\n",
                        round, count, count == 1 ? "radio " : "radios", run.exitCode, run.wall,
                        run.wall / bound, run.cpu, 100 * run.cpu / run.wall);
            (count == 1 ? best1 : best4) = std::min(count == 1 ? best1 : best4, run.wall);
        }
    }
    std::printf("best: 1 radio %.3f s, 4 radios %.3f s: 4 take %.3f x the time of 1\n", best1,
                best4, best4 / best1);

    // The deadlines under load: six tries of 0.5 s on a port where nothing answers.
    const Run alone = tool({"write", "--port", silent, planFile});
    const Run beside = tool(QStringList{"write", "--port", silent} +
                            portArguments(links.mid(0, 3)) + QStringList{planFile});
    std::printf("no radio (6 tries x 0.5 s = 3.000 s): alone %.3f s; beside 3 ports writing "
                "%.3f s (the tool's wall time, the writes take %.3f s)\n",
                alone.wall, beside.wall, best1);

    // The production line waiting: every radio switched off.
    SimulatorPrograms off(dir.path());
    QStringList offLinks;
    for (int i = 1; i <= 4; ++i)
        offLinks << off.start(QStringLiteral("off%1").arg(i), {"--off"});
    QProcess line;
    line.start(QStringLiteral(CLI_PROGRAM),
               QStringList{"write", "--repeat"} + portArguments(offLinks) + QStringList{planFile});
    line.waitForStarted(5000);
    QThread::sleep(2); // past the start
    const double before = cpuSecondsOf(line.processId());
    QElapsedTimer clock;
    clock.start();
    QThread::sleep(static_cast<unsigned long>(idleSeconds));
    const double used = cpuSecondsOf(line.processId()) - before;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ::kill(pid_t(line.processId()), SIGTERM);
    line.waitForFinished(10000);
    std::printf("production line waiting on 4 ports with no radio on: %.3f s of processor in "
                "%.1f s (%.3f %% of one core)\n",
                used, seconds, 100 * used / seconds);

    // How often the production line probes a port whose radio does not answer: the entry
    // codes a silent radio hears, start to start.
    QProcess silentRadio;
    const QString silentLink = dir.filePath(QStringLiteral("silent-probed"));
    silentRadio.start(QStringLiteral(SIM_PROGRAM),
                      {"--link", silentLink, "--baud", "0", "--silent", "--log"});
    silentRadio.waitForReadyRead(5000);
    QProcess probing;
    probing.start(QStringLiteral(CLI_PROGRAM),
                  {"write", "--repeat", "--port", silentLink, planFile});
    probing.waitForStarted(5000);
    QElapsedTimer probeClock;
    probeClock.start();
    QByteArray heard;
    while (probeClock.elapsed() < qint64(idleSeconds) * 1000) {
        silentRadio.waitForReadyRead(200);
        heard += silentRadio.readAllStandardError();
    }
    ::kill(pid_t(probing.processId()), SIGTERM);
    probing.waitForFinished(10000);
    silentRadio.kill();
    silentRadio.waitForFinished(5000);
    const qsizetype probes = heard.count("<- 54 4f 52 56 45 4e");
    const double probeSeconds = probeClock.elapsed() / 1000.0;
    std::printf("production line probing a silent radio: %lld entry codes in %.1f s (%.2f a "
                "second)\n",
                static_cast<long long>(probes), probeSeconds, double(probes) / probeSeconds);
    return 0;
}

// The Several Radios window writing a full 80-channel plan on 1 and on 4 simulated radios
// (qelta70-radio-sim programs, each on its own pseudo-terminal at 4800 baud, replies paced byte
// by byte): each run's wall time, the 4-radio runs against the 1-radio ones, how late the
// window's event loop ran at most (a 5 ms timer), and the program's processor time against
// the wall time. Then the production line waiting on 4 ports whose radios are switched off:
// its processor time once it waits (from 3 s after the start).
// Usage: fleet_window_bench [rounds] [idle seconds]
#include "FullPlan.h"
#include "SimulatorPrograms.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "radio/gui/FleetWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Run {
    double wall = 0;
    double cpu = 0;
    double lateMs = 0;
};

// A window over `links`, checked, with the action chosen; returns once it is idle again (or
// after `seconds` on a production line, which is then stopped).
Run runWindow(Session& session, const QStringList& links, bool line, double seconds = 0) {
    FleetWindow window(session, {}, {}, nullptr);
    for (const QString& link : links) {
        window.findChild<QLineEdit*>("TxtAddPort")->setText(link);
        window.findChild<QPushButton*>("CmdAddPort")->click();
    }
    window.findChild<QComboBox*>("CboAction")->setCurrentIndex(0);
    window.findChild<QCheckBox*>("ChkSound")->setChecked(false);
    window.findChild<QCheckBox*>("ChkRepeat")->setChecked(line);
    window.show();
    Run run;
    QElapsedTimer tick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        run.lateMs = std::max(run.lateMs, double(tick.nsecsElapsed()) / 1e6 - 5.0);
        tick.restart();
    });
    const double cpuBefore = ownCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    tick.start();
    if (!line) // the ticker's own wake-ups would be most of an idle line's processor time
        ticker.start(5);
    window.findChild<QPushButton*>("CmdStart")->click();
    if (line) {
        // Event loops that sleep until the time is up (QTest::qWait would poll): first until
        // the ports have opened and the line waits, then the time measured.
        const auto sleep = [](double s) {
            QEventLoop wait;
            QTimer::singleShot(int(s * 1000), &wait, &QEventLoop::quit);
            wait.exec();
        };
        sleep(3);
        const double cpuWaiting = ownCpuSeconds();
        QElapsedTimer waited;
        waited.start();
        sleep(seconds);
        run.cpu = ownCpuSeconds() - cpuWaiting;
        run.wall = double(waited.nsecsElapsed()) / 1e9;
        window.findChild<QPushButton*>("CmdStop")->click();
        QTest::qWaitFor([&] { return !window.isBusy(); }, 30000);
        return run;
    }
    QTest::qWaitFor([&] { return !window.isBusy(); }, 120000);
    run.wall = double(clock.nsecsElapsed()) / 1e9;
    run.cpu = ownCpuSeconds() - cpuBefore;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 3;
    const double idleSeconds =
        argc > 2 ? std::max(1.0, QString::fromLatin1(argv[2]).toDouble()) : 10;
    QTemporaryDir folder;
    Session session(folder.filePath("QELTA70.ini"));
    session.setBand(QStringLiteral("400-470MHz"), BandSource::DataFile);
    session.codeplug().setChannels(fullPlan());

    SimulatorPrograms radios(folder.path());
    QStringList links;
    for (int i = 0; i < 4; ++i)
        links << radios.start(QStringLiteral("radio%1").arg(i), {"--paced"});

    double worstRatio = 0;
    double worstLate = 0;
    double worstCpu = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Run one = runWindow(session, links.mid(0, 1), false);
        const Run four = runWindow(session, links, false);
        const double ratio = four.wall / one.wall;
        worstRatio = std::max(worstRatio, ratio);
        worstLate = std::max({worstLate, one.lateMs, four.lateMs});
        worstCpu = std::max(worstCpu, four.cpu / four.wall);
        std::printf("round %d: 1 radio %.2f s, 4 radios %.2f s (%.3f x), loop late at most "
                    "%.1f ms, processor %.1f %% of a core during 4\n",
                    round, one.wall, four.wall, ratio, std::max(one.lateMs, four.lateMs),
                    100 * four.cpu / four.wall);
    }
    SimulatorPrograms silent(folder.path());
    QStringList off;
    for (int i = 0; i < 4; ++i)
        off << silent.start(QStringLiteral("off%1").arg(i), {"--silent"});
    const Run waiting = runWindow(session, off, true, idleSeconds);
    std::printf("4 radios at once: %.3f x the time of 1 at most; loop late at most %.1f ms; "
                "processor at most %.1f %% of a core during 4 transfers\n",
                worstRatio, worstLate, 100 * worstCpu);
    std::printf("production line waiting on 4 empty ports: %.2f %% of a core over %.0f s\n",
                100 * waiting.cpu / waiting.wall, waiting.wall);
    return 0;
}

// Runs the program's write of a full 80-channel plan, through the write dialog and its write
// operation, against the simulated radio at the line's speed, and prints the wall time, the
// wire-time bound of the bytes moved, their ratio, the processor time of the process without
// the simulated radio's thread, and the longest time the event loop did not run. The radio
// runs on its own thread, as a real radio is a separate device; it waits for its replies' due
// times busily, so its own processor time is left out.
// Usage: write_sequence_bench [rounds] [mode 0..3]
#include "RadioSimulator.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "radio/SerialLine.h"
#include "radio/dlgWRITE1.h"
#include "ui/Xp_ProgressBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <pthread.h>

namespace {

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double wireSeconds(qint64 bytes) {
    return std::chrono::duration<double>(SerialLine::wireTime(bytes)).count();
}

// Every row used, every frame full.
ChannelTable fullPlan() {
    ChannelTable plan;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        plan.setTextMatrix(row, ColRxFrequency,
                           QStringLiteral("%1").arg(400.0 + row * 0.125, 9, 'f', 5));
        plan.setTextMatrix(row, ColDecodeTone, QStringLiteral("67.0"));
        plan.setTextMatrix(row, ColTxFrequency,
                           QStringLiteral("%1").arg(410.0 + row * 0.125, 9, 'f', 5));
        plan.setTextMatrix(row, ColEncodeTone, QStringLiteral("D023N"));
        plan.setTextMatrix(row, ColTxPower, QStringLiteral("High"));
        plan.setTextMatrix(row, ColBandwidth, QStringLiteral("25KHz"));
        plan.setTextMatrix(row, ColOption, QStringLiteral("Off"));
    }
    return plan;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int mode = argc > 2 ? std::clamp(atoi(argv[2]), 0, 3) : 0;

    QThread radioThread;
    RadioSimulator radio;
    SimSettings simSettings;
    simSettings.baudRate = SerialLine::BitsPerSecond;
    simSettings.preciseTiming = true;
    radio.configure(simSettings);
    std::atomic<qint64> lineBytes{0};
    QObject::connect(
        &radio, &RadioSimulator::frameReceived, &radio,
        [&](const QByteArray& frame) { lineBytes += frame.size(); }, Qt::DirectConnection);
    QObject::connect(
        &radio, &RadioSimulator::replied, &radio,
        [&](const QByteArray& reply) { lineBytes += reply.size(); }, Qt::DirectConnection);
    radio.moveToThread(&radioThread);
    radioThread.start();
    QString error;
    bool started = false;
    pthread_t radioThreadId{};
    QMetaObject::invokeMethod(
        &radio,
        [&] {
            started = radio.start(&error);
            radioThreadId = pthread_self();
        },
        Qt::BlockingQueuedConnection);
    if (!started) {
        std::fprintf(stderr, "cannot start the simulated radio: %s\n", qPrintable(error));
        return 1;
    }
    clockid_t radioClock{};
    if (pthread_getcpuclockid(radioThreadId, &radioClock) != 0) {
        std::fprintf(stderr, "cannot read the radio thread's processor time\n");
        return 1;
    }

    // The program's settings, with COM1 leading to the radio and the chosen write mode.
    QTemporaryDir dir;
    QFile settings(dir.filePath("QELTA70.ini"));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[Option]\r\nCOM=1\r\nMODEL=0\r\noption=" + QByteArray::number(mode) +
                       "\r\n[0]\r\nlistcount=3\r\nlistlast=1\r\n"
                       "BAND0=136-174MHz\r\nBAND1=400-470MHz\r\nBAND2=400-430MHz\r\n"
                       "BAND3=430-470MHz\r\n[Ports]\r\nCOM1=" +
                       radio.devicePath().toUtf8() + "\r\n") < 0) {
        std::fprintf(stderr, "cannot write the settings file\n");
        return 1;
    }
    settings.close();
    Session session(settings.fileName());
    session.setBand(QStringLiteral("400-470MHz"), CaptionStyle::DataFile);
    session.codeplug().setChannels(fullPlan());
    dlgWRITE1 dialog(session, nullptr);
    if (!dialog.Load(1))
        return 1;
    dialog.show();
    auto* bar = dialog.findChild<Xp_ProgressBar*>("pbar");
    QElapsedTimer wall;

    // A timer that should tick every few milliseconds: the longest time between two ticks is
    // the longest time the window could not have repainted.
    constexpr std::chrono::milliseconds Tick{10};
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = 0;
    qint64 longestStall = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = wall.nsecsElapsed();
        longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });

    std::printf("mode %d\n%-6s %9s %9s %7s %10s %9s %9s %9s %8s %10s\n", mode, "round", "wall [s]",
                "wire [s]", "ratio", "radio late", "ratio net", "cpu [s]", "cpu/wall", "bar",
                "loop stall");
    int failures = 0;
    for (int round = 1; round <= rounds; ++round) {
        QApplication::processEvents();
        lineBytes = 0;
        const qint64 late0 = radio.latenessNs();
        const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(radioClock);
        wall.start();
        lastTick = 0;
        longestStall = 0;
        ticker.start(Tick);
        dialog.CmdStart_Click();
        ticker.stop();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(radioClock) - cpu0;
        QThread::msleep(20); // the end command reaches the radio and is counted
        const double wire = wireSeconds(lineBytes);
        const bool ok = bar->Value() == 64 && bar->Max() == 64;
        failures += !ok;
        const double late = double(radio.latenessNs() - late0) / 1e9;
        std::printf("%-6d %9.4f %9.4f %7.4f %10.4f %9.4f %9.4f %8.2f%% %5d/%-2d %7.1f ms%s\n",
                    round, wallSeconds, wire, wallSeconds / wire, late, (wallSeconds - late) / wire,
                    cpu, 100 * cpu / wallSeconds, bar->Value(), bar->Max(),
                    double(longestStall) / 1e6, ok ? "" : "  write failed");
        QThread::msleep(50);
    }
    std::printf(
        "targets: ratio <= 1.03, cpu <= 2%% of wall, as for the read\n"
        "ratio net leaves out the time the radio's thread replied late (a descheduled thread on\n"
        "a busy machine); cpu is the process's processor time without the radio's thread; loop\n"
        "stall the longest time the event loop did not run a 10 ms timer, i.e. could not have\n"
        "repainted the window (cpu includes that timer).\n");

    QMetaObject::invokeMethod(
        &radio, [&] { radio.hangUp(); }, Qt::BlockingQueuedConnection);
    radioThread.quit();
    radioThread.wait();
    return failures == 0 ? 0 : 1;
}

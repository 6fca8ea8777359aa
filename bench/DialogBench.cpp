#include "DialogBench.h"

#include "radio/SerialLine.h"
#include "ui/Xp_ProgressBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <pthread.h>

namespace DialogBench {

namespace {

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double wireSeconds(qint64 bytes) {
    return std::chrono::duration<double>(SerialLine::wireTime(bytes)).count();
}

// Paint events of a widget, with the time of each.
class PaintClock : public QObject {
public:
    explicit PaintClock(QElapsedTimer& clock) : m_clock(clock) {}
    std::vector<qint64> times;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            times.push_back(m_clock.nsecsElapsed());
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& m_clock;
};

} // namespace

Radio::Radio() {
    SimSettings settings;
    settings.baudRate = SerialLine::BitsPerSecond;
    settings.preciseTiming = true;
    m_radio.configure(settings);
    const auto count = [this](const QByteArray& bytes) { m_lineBytes += bytes.size(); };
    QObject::connect(&m_radio, &RadioSimulator::frameReceived, &m_radio, count,
                     Qt::DirectConnection);
    QObject::connect(&m_radio, &RadioSimulator::replied, &m_radio, count, Qt::DirectConnection);
    m_radio.moveToThread(&m_thread);
    m_thread.start();
}

Radio::~Radio() {
    QMetaObject::invokeMethod(
        &m_radio, [this] { m_radio.hangUp(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool Radio::start(QString* error) {
    bool started = false;
    pthread_t thread{};
    QMetaObject::invokeMethod(
        &m_radio,
        [&] {
            started = m_radio.start(error);
            thread = pthread_self();
        },
        Qt::BlockingQueuedConnection);
    if (started && pthread_getcpuclockid(thread, &m_radioClock) != 0) {
        *error = QStringLiteral("cannot read the radio thread's processor time");
        return false;
    }
    return started;
}

double Radio::programCpuSeconds() const {
    return seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(m_radioClock);
}

bool writeSettings(const QString& path, const QString& device, const QByteArray& optionKeys) {
    QFile file(path);
    const QByteArray text =
        "[Option]\r\nCOM=1\r\nMODEL=0\r\n" + optionKeys +
        "[0]\r\nlistcount=3\r\nlistlast=1\r\n"
        "BAND0=136-174MHz\r\nBAND1=400-470MHz\r\nBAND2=400-430MHz\r\nBAND3=430-470MHz\r\n"
        "[Ports]\r\nCOM1=" +
        device.toUtf8() + "\r\n";
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        return true;
    std::fprintf(stderr, "cannot write the settings file: %s\n", qPrintable(file.errorString()));
    return false;
}

int runRounds(int rounds, Radio& radio, const Target& target) {
    QElapsedTimer wall;
    PaintClock paints(wall);
    target.bar->installEventFilter(&paints);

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

    std::printf("%-6s %9s %9s %7s %10s %9s %9s %9s %8s %8s %10s %10s\n", "round", "wall [s]",
                "wire [s]", "ratio", "radio late", "ratio net", "cpu [s]", "cpu/wall", "bar",
                "paints", "paint gap", "loop stall");
    int failures = 0;
    for (int round = 1; round <= rounds; ++round) {
        QApplication::processEvents();
        paints.times.clear();
        radio.resetLineBytes();
        const qint64 late0 = radio.latenessNs();
        const double cpu0 = radio.programCpuSeconds();
        wall.start();
        lastTick = 0;
        longestStall = 0;
        ticker.start(Tick);
        target.run();
        ticker.stop();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = radio.programCpuSeconds() - cpu0;
        QThread::msleep(20); // the end command reaches the radio and is counted
        const double wire = wireSeconds(radio.lineBytes());
        qint64 gap = paints.times.empty() ? wall.nsecsElapsed() : paints.times.front();
        for (std::size_t i = 1; i < paints.times.size(); ++i)
            gap = std::max(gap, paints.times[i] - paints.times[i - 1]);
        const bool ok =
            target.bar->Value() == target.doneValue && target.bar->Max() == target.doneMax;
        failures += !ok;
        const double late = double(radio.latenessNs() - late0) / 1e9;
        std::printf("%-6d %9.4f %9.4f %7.4f %10.4f %9.4f %9.4f %8.2f%% %5d/%-2d %8zu %7.1f ms "
                    "%7.1f ms%s%s\n",
                    round, wallSeconds, wire, wallSeconds / wire, late, (wallSeconds - late) / wire,
                    cpu, 100 * cpu / wallSeconds, target.bar->Value(), target.bar->Max(),
                    paints.times.size(), double(gap) / 1e6, double(longestStall) / 1e6,
                    ok ? "" : "  failed: ", ok ? "" : target.name);
        QThread::msleep(50);
    }
    std::printf(
        "targets: ratio <= 1.03, cpu <= 2%% of wall, the bar painted throughout\n"
        "ratio net leaves out the time the radio's thread replied late (a descheduled thread on\n"
        "a busy machine); cpu is the process's processor time without the radio's thread; paint\n"
        "gap is the longest time between two paints of the bar (the first one waits for the\n"
        "handshake and the first replies); loop stall the longest time the event loop did not\n"
        "run a 10 ms timer, i.e. could not have repainted the window (cpu includes that timer).\n");
    return failures == 0 ? 0 : 1;
}

} // namespace DialogBench

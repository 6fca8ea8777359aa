/*
 * Shares the pieces both dialog benchmarks need: a simulated radio moved to a thread of its own,
 * whose frame and reply signals are handled directly on that thread to count line bytes and time
 * the program's reactions; a writer for the settings file; and a loop of rounds. Each round runs a
 * dialog's job in a local event loop while a 5 ms timer and a paint filter record stalls. The
 * radio must have started before the rounds, so that its thread's processor clock is known and can
 * be taken out of the process's processor time. Each round then sets wall time against the wire
 * time of the bytes counted.
 */
#include "DialogBench.h"

#include "radio/SerialLine.h"
#include "radio/gui/RadioDialog.h"
#include "ui/SegmentedProgressBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include <pthread.h>

namespace DialogBench {

namespace {

// Reads the given POSIX clock as seconds; used with the process's and one thread's processor-time
// clocks.
double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Turns a byte count into its time on the wire at the line's speed.
double wireSeconds(qint64 bytes) {
    return std::chrono::duration<double>(SerialLine::wireTime(bytes)).count();
}

// Paint events of a widget, with the time of each.
class PaintClock : public QObject {
public:
    explicit PaintClock(QElapsedTimer& clock) : m_clock(clock) {}
    std::vector<qint64> times;

protected:
    // Returns the base filter's answer, which lets the paint event go on to the bar.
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
    m_clock.start();
    // Both handlers are direct connections, so they run on the radio's thread where the signals
    // are emitted. A reaction is the time from a reply's end to the next frame received. Setting
    // m_replyEndedNs to -1 makes only the first frame after each reply count.
    QObject::connect(
        &m_radio, &RadioSimulator::frameReceived, &m_radio,
        [this](const QByteArray& frame) {
            m_lineBytes += frame.size();
            if (m_replyEndedNs < 0)
                return;
            const std::lock_guard<std::mutex> lock(m_reactionsLock);
            m_reactions.push_back(m_clock.nsecsElapsed() - m_replyEndedNs);
            m_replyEndedNs = -1;
        },
        Qt::DirectConnection);
    QObject::connect(
        &m_radio, &RadioSimulator::replied, &m_radio,
        [this](const QByteArray& reply) {
            m_lineBytes += reply.size();
            m_replyEndedNs = m_clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    m_radio.moveToThread(&m_thread);
    m_thread.start();
}

Radio::~Radio() {
    // Hangs up on the radio's thread and blocks until that is done, and only then quits the thread
    // and waits for it.
    QMetaObject::invokeMethod(
        &m_radio, [this] { m_radio.hangUp(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool Radio::start(QString* error) {
    bool started = false;
    pthread_t thread{};
    // Runs on the radio's thread, so pthread_self names that thread and its processor clock can be
    // kept. The blocking connection keeps `started`, `thread` and `error` alive while the lambda
    // uses them. This means the call must not come from the radio's own thread.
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

std::vector<qint64> Radio::takeReactions() {
    const std::lock_guard<std::mutex> lock(m_reactionsLock);
    // Swaps in an empty vector under the lock, so a reaction recorded during the call goes into
    // the next batch.
    return std::exchange(m_reactions, {});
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

    // A timer that should tick every 5 ms records how late each tick came: the longest
    // lateness is the longest time the window's event loop could not run (nor repaint).
    constexpr qint64 TickNs = 5'000'000;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = 0;
    qint64 longestStall = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = wall.nsecsElapsed();
        // Lateness is the time past one tick period. For example, ticks at 0 and 12 ms give 7 ms.
        longestStall = std::max(longestStall, now - lastTick - TickNs);
        lastTick = now;
    });
    // Waits in this thread's loop (as the window's would run) until the dialog's job has ended.
    const auto runJob = [&] {
        QEventLoop loop;
        QObject::connect(target.dialog, &RadioDialog::jobFinished, &loop, &QEventLoop::quit);
        target.start();
        // Enters the loop only while the job is still busy. A job that ended inside start() has
        // already emitted jobFinished, and exec would otherwise wait forever.
        if (target.dialog->isBusy())
            loop.exec();
    };

    std::printf("%-6s %9s %9s %7s %10s %9s %9s %9s %8s %8s %10s %10s %12s %12s\n", "round",
                "wall [s]", "wire [s]", "ratio", "radio late", "ratio net", "cpu [s]", "cpu/wall",
                "bar", "paints", "paint gap", "loop late", "react median", "react p90");
    int failures = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Handles events left from the previous round before the counters are reset, so they are
        // not counted in this round.
        QApplication::processEvents();
        paints.times.clear();
        radio.resetLineBytes();
        const qint64 late0 = radio.latenessNs();
        const double cpu0 = radio.programCpuSeconds();
        wall.start();
        lastTick = 0;
        longestStall = 0;
        // Drops reactions from before this round.
        radio.takeReactions();
        ticker.start(std::chrono::milliseconds(TickNs / 1'000'000));
        runJob();
        ticker.stop();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = radio.programCpuSeconds() - cpu0;
        QThread::msleep(20); // the end command reaches the radio and is counted
        const double wire = wireSeconds(radio.lineBytes());
        // With no paint at all, the gap is the whole round. Otherwise the first gap runs from the
        // round's start to the first paint, then the largest gap between two paints is kept.
        qint64 gap = paints.times.empty() ? wall.nsecsElapsed() : paints.times.front();
        for (std::size_t i = 1; i < paints.times.size(); ++i)
            gap = std::max(gap, paints.times[i] - paints.times[i - 1]);
        // A round passes only when the bar ends at both the expected value and the expected
        // maximum.
        const bool ok =
            target.bar->value() == target.doneValue && target.bar->maximum() == target.doneMax;
        failures += !ok;
        // The radio's added lateness over this round only; "ratio net" subtracts it from the wall
        // time.
        const double late = double(radio.latenessNs() - late0) / 1e9;
        std::vector<qint64> reactions = radio.takeReactions();
        std::sort(reactions.begin(), reactions.end());
        // Picks the sorted entry at the lower index. For example, with 11 reactions a share of 0.9
        // gives index 9.
        const auto reaction = [&](double share) {
            return reactions.empty()
                       ? 0.0
                       : double(reactions[std::size_t(share * double(reactions.size() - 1))]) / 1e6;
        };
        std::printf("%-6d %9.4f %9.4f %7.4f %10.4f %9.4f %9.4f %8.2f%% %5d/%-2d %8zu %7.1f ms "
                    "%7.1f ms %9.3f ms %9.3f ms%s%s\n",
                    round, wallSeconds, wire, wallSeconds / wire, late, (wallSeconds - late) / wire,
                    cpu, 100 * cpu / wallSeconds, target.bar->value(), target.bar->maximum(),
                    paints.times.size(), double(gap) / 1e6, double(longestStall) / 1e6,
                    reaction(0.5), reaction(0.9), ok ? "" : "  failed: ", ok ? "" : target.name);
        QThread::msleep(50);
    }
    std::printf(
        "targets: ratio <= 1.02, loop late <= 20 ms, react median <= 0.5 ms, cpu <= 2%% of wall,\n"
        "the bar painted throughout\n"
        "ratio net leaves out the time the radio's thread replied late (a descheduled thread on\n"
        "a busy machine); cpu is the process's processor time without the radio's thread; paint\n"
        "gap is the longest time between two paints of the bar (the first one waits for the\n"
        "handshake and the first replies); loop late the longest a 5 ms timer of the window's\n"
        "event loop came late, i.e. could not have repainted the window (cpu includes that\n"
        "timer); react: from a reply's last byte leaving the radio to the radio having the next\n"
        "request whole, the engine's reaction on its thread (the radio's thread adds its own).\n");
    return failures == 0 ? 0 : 1;
}

} // namespace DialogBench

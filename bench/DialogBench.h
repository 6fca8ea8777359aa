#pragma once

#include "RadioSimulator.h"

#include <QString>
#include <QThread>

#include <QElapsedTimer>

#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <vector>

class RadioDialog;
class SegmentedProgressBar;

// What the read and write benchmarks share: the simulated radio on a thread of its own at the
// line's speed (as a real radio is a separate device), a settings file leading COM1 to it, and
// the rounds that run a dialog's operation and print wall time against wire time, processor
// time and event-loop stalls.
namespace DialogBench {

// The radio, on its own thread, counting every byte on the line. It waits for its replies' due
// times busily, so its thread's processor time is kept apart.
class Radio {
public:
    Radio();
    ~Radio();
    bool start(QString* error);
    QString devicePath() const { return m_radio.devicePath(); }
    qint64 lineBytes() const { return m_lineBytes; }
    void resetLineBytes() { m_lineBytes = 0; }
    qint64 latenessNs() const { return m_radio.latenessNs(); }
    // The process's processor time without the radio's thread.
    double programCpuSeconds() const;
    // The program's reactions since the last call: from each reply's last byte leaving the
    // radio to the radio having the next request whole, in nanoseconds.
    std::vector<qint64> takeReactions();

private:
    QThread m_thread;
    RadioSimulator m_radio;
    std::atomic<qint64> m_lineBytes{0};
    clockid_t m_radioClock{};
    // On the radio's thread: when the last reply ended (-1: no reply waits for its request).
    QElapsedTimer m_clock;
    qint64 m_replyEndedNs = -1;
    std::mutex m_reactionsLock;
    std::vector<qint64> m_reactions;
};

// Writes a settings file at `path` whose COM1 leads to `device`; `optionKeys` go into
// "[Option]". Says why and returns false when it cannot.
bool writeSettings(const QString& path, const QString& device, const QByteArray& optionKeys = {});

// One benchmarked operation: its dialog, what starts its job there, its progress bar and the
// bar's value when done.
struct Target {
    const char* name; // "read", "write"
    RadioDialog* dialog;
    std::function<void()> start;
    SegmentedProgressBar* bar;
    int doneValue;
    int doneMax;
};

// Runs the rounds and prints one line each, then the targets. Returns the exit code: 0 when
// every round completed.
int runRounds(int rounds, Radio& radio, const Target& target);

} // namespace DialogBench

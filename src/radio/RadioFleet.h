#pragma once

#include "radio/PortWorker.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Radio work on several ports at once, the engine of every multi-radio command: each port has a
// PortWorker that runs its jobs one after another on the port's own thread, and a plan decides
// each port's next job from the last one's result (a read, a write and its check, or a
// production line's probes and writes). start() returns at once; the owner's thread only
// reacts to the signals, so a window's event loop keeps running while the radios work.
class RadioFleet : public QObject {
    Q_OBJECT
public:
    // A port's next job, started `after` from now; nothing: the port is done.
    struct Next {
        RadioJob job;
        std::chrono::milliseconds after{0};
    };
    // Called for the port's first job (`last` null), then with each job's result, on the
    // owner's thread.
    using Plan = std::function<std::optional<Next>(int port, const JobResult* last)>;

    RadioFleet(const QStringList& devices, Plan plan, QObject* parent = nullptr);
    ~RadioFleet() override;

    // Asks each port's plan for its first job and starts it. Once only.
    void start();
    bool isRunning() const { return m_running > 0; }

    // No job starts any more and every pause ends now; the jobs in progress finish (their plan
    // still gets the result).
    void finishJobs();
    // As finishJobs, and the jobs in progress stop at their next frame (RadioOutcome::Stopped,
    // the radio told to leave programming mode).
    void cancel();

signals:
    void progress(int port, JobStage stage, int step, int steps);
    // The port's plan said it is done, or the fleet was stopped while the port waited.
    void portEnded(int port);
    // Every port has ended; their workers have let go of the ports.
    void finished();

private:
    struct Port;
    void advance(int port, const std::optional<Next>& next);
    void end(int port);

    QStringList m_devices;
    Plan m_plan;
    std::vector<std::unique_ptr<Port>> m_ports;
    bool m_stopping = false;
    int m_running = 0;
};

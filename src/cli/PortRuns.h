#pragma once

#include "radio/PortWorker.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// The tool's radio work on one port or several, the one path every radio command takes: each
// port has a PortWorker that runs its jobs one after another on the port's own thread; this
// thread decides each port's next job from the last one's result (a read, a write and its
// check, or the production line's probes and writes) and waits in its own event loop until
// every port is done.
class PortRuns {
public:
    // A port's next job, started `after` from now; nothing: the port is done.
    struct Next {
        RadioJob job;
        std::chrono::milliseconds after{0};
    };
    // Called for the port's first job (`last` null), then with each job's result.
    using Plan = std::function<std::optional<Next>(int port, const JobResult* last)>;
    using Progress = std::function<void(int port, JobStage stage, int step, int steps)>;
    using Ended = std::function<void(int port)>;

    explicit PortRuns(const QStringList& devices);
    ~PortRuns();
    PortRuns(const PortRuns&) = delete;
    PortRuns& operator=(const PortRuns&) = delete;

    // Runs every port until its plan says it is done, then lets go of the ports.
    void run(const Plan& plan, const Progress& progress, const Ended& ended = {});

    // No job starts any more and every pause ends now; the jobs in progress finish (their plan
    // still gets the result).
    void finishJobs();
    // As finishJobs, and the jobs in progress stop at their next frame (RadioOutcome::Stopped,
    // the radio told to leave programming mode).
    void cancel();

private:
    struct Port;
    void advance(int port, const std::optional<Next>& next);
    void end(int port);

    QStringList m_devices;
    std::vector<std::unique_ptr<Port>> m_ports;
    Ended m_ended;
    bool m_stopping = false;
    int m_running = 0;
    std::function<void()> m_allDone;
};

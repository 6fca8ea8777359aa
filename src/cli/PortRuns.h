#pragma once

#include "radio/RadioFleet.h"

#include <functional>

// The tool's radio work on one port or several, the one path every radio command takes: a
// RadioFleet over the ports, and this thread waiting in its own event loop until every port is
// done (the tool has nothing else to do meanwhile).
class PortRuns {
public:
    using Next = RadioFleet::Next;
    using Plan = RadioFleet::Plan;
    using Progress = std::function<void(int port, JobStage stage, int step, int steps)>;
    using Ended = std::function<void(int port)>;

    explicit PortRuns(const QStringList& devices) : m_devices(devices) {}

    // Runs every port until its plan says it is done, then lets go of the ports.
    void run(const Plan& plan, const Progress& progress, const Ended& ended = {});

    // No job starts any more and every pause ends now; the jobs in progress finish (their plan
    // still gets the result).
    void finishJobs();
    // As finishJobs, and the jobs in progress stop at their next frame.
    void cancel();

private:
    QStringList m_devices;
    RadioFleet* m_fleet = nullptr; // while run() runs
};

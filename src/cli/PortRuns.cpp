/*
 * run builds a RadioFleet on its own stack, passes its progress and portEnded signals on to the
 * callbacks that were given, and blocks in a local event loop until the fleet is finished. m_fleet
 * points at the fleet only during run, so finishJobs and cancel do nothing outside it.
 */
#include "cli/PortRuns.h"

#include <QEventLoop>

void PortRuns::run(const Plan& plan, const Progress& progress, const Ended& ended) {
    RadioFleet fleet(m_devices, plan);
    QEventLoop allDone;
    QObject::connect(&fleet, &RadioFleet::progress, &fleet,
                     [&progress](int port, JobStage stage, int step, int steps) {
                         if (progress)
                             progress(port, stage, step, steps);
                     });
    QObject::connect(&fleet, &RadioFleet::portEnded, &fleet, [&ended](int port) {
        if (ended)
            ended(port);
    });
    QObject::connect(&fleet, &RadioFleet::finished, &allDone, &QEventLoop::quit);
    m_fleet = &fleet;
    fleet.start();
    allDone.exec();
    m_fleet = nullptr;
}

void PortRuns::finishJobs() {
    if (m_fleet)
        m_fleet->finishJobs();
}

void PortRuns::cancel() {
    if (m_fleet)
        m_fleet->cancel();
}

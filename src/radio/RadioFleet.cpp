/*
 * Drives one PortWorker per device. start() creates each port's worker, single-shot pause timer
 * and signal connections, then asks the plan for every port's first job. Each finished job goes
 * back to the plan, and advance() either starts the next job at once, holds it in the port's pause
 * until its delay passes, or ends the port. end() counts ports down; once the last one ends, all
 * workers are destroyed and finished() is emitted from the event loop.
 */
#include "radio/RadioFleet.h"

#include <QTimer>

struct RadioFleet::Port {
    std::unique_ptr<PortWorker> worker;
    QTimer pause; // until the next job starts
    RadioJob due; // the job the pause leads to
    bool done = false;
};

RadioFleet::RadioFleet(const QStringList& devices, Plan plan, QObject* parent)
    : QObject(parent), m_devices(devices), m_plan(std::move(plan)) {}

RadioFleet::~RadioFleet() = default;

void RadioFleet::start() {
    // A filled port list means start() has already run.
    if (!m_ports.empty())
        return;
    // Counts ports not yet ended; the done flag lets end() take one off per port only.
    m_running = int(m_devices.size());
    for (int i = 0; i < m_devices.size(); ++i) {
        auto port = std::make_unique<Port>();
        port->worker = std::make_unique<PortWorker>(m_devices.at(i));
        port->pause.setSingleShot(true);
        connect(&port->pause, &QTimer::timeout, this, [this, i] {
            Port& p = *m_ports[size_t(i)];
            // A stop asked for during the pause ends the port instead of starting the job held in
            // due.
            if (m_stopping)
                end(i);
            else
                p.worker->start(p.due);
        });
        connect(port->worker.get(), &PortWorker::progress, this,
                [this, i](JobStage stage, int step, int steps) {
                    emit progress(i, stage, step, steps);
                });
        connect(port->worker.get(), &PortWorker::finished, this,
                [this, i](const JobResult& result) { advance(i, m_plan(i, &result)); });
        m_ports.push_back(std::move(port));
    }
    for (int i = 0; i < m_devices.size(); ++i)
        advance(i, m_plan(i, nullptr));
    // With no devices no port can ever end, so finished is queued here and still arrives after
    // start() returns.
    if (m_devices.isEmpty())
        QMetaObject::invokeMethod(this, &RadioFleet::finished, Qt::QueuedConnection);
}

void RadioFleet::advance(int port, const std::optional<Next>& next) {
    Port& p = *m_ports[size_t(port)];
    if (!next || m_stopping) {
        end(port);
        return;
    }
    // Only a positive delay waits on the timer; zero starts the job right away.
    if (next->after.count() > 0) {
        p.due = next->job;
        p.pause.start(next->after);
        return;
    }
    p.worker->start(next->job);
}

void RadioFleet::end(int port) {
    Port& p = *m_ports[size_t(port)];
    // Makes end() idempotent, since a pause timeout and a finished job after a stop can both lead
    // here.
    if (p.done)
        return;
    p.done = true;
    p.pause.stop();
    emit portEnded(port);
    if (--m_running == 0) {
        // Each worker ends its thread, which lets go of the port, before the fleet says so;
        // from the event loop, as this may run in answer to a worker's own signal.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (auto& each : m_ports)
                    each->worker.reset();
                emit finished();
            },
            Qt::QueuedConnection);
    }
}

void RadioFleet::finishJobs() {
    m_stopping = true;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        // Only ports waiting in a pause end here; a port whose job is running ends when its result
        // reaches advance() and finds m_stopping set.
        if (m_ports[i]->pause.isActive())
            end(int(i));
    }
}

void RadioFleet::cancel() {
    finishJobs();
    for (const auto& port : m_ports) {
        // A worker is null once the final queued teardown has run.
        if (port->worker)
            port->worker->cancel();
    }
}

#include "cli/PortRuns.h"

#include <QEventLoop>
#include <QTimer>

struct PortRuns::Port {
    std::unique_ptr<PortWorker> worker;
    QTimer pause; // until the next job starts
    RadioJob due; // the job the pause leads to
    bool done = false;
};

PortRuns::PortRuns(const QStringList& devices) : m_devices(devices) {}

PortRuns::~PortRuns() = default;

void PortRuns::run(const Plan& plan, const Progress& progress, const Ended& ended) {
    m_ended = ended;
    QEventLoop allDone;
    m_allDone = [&allDone] { allDone.quit(); };
    m_running = int(m_devices.size());
    for (int i = 0; i < m_devices.size(); ++i) {
        auto port = std::make_unique<Port>();
        port->worker = std::make_unique<PortWorker>(m_devices.at(i));
        port->pause.setSingleShot(true);
        QObject::connect(&port->pause, &QTimer::timeout, port->worker.get(), [this, i] {
            Port& p = *m_ports[size_t(i)];
            if (m_stopping)
                end(i);
            else
                p.worker->start(p.due);
        });
        QObject::connect(port->worker.get(), &PortWorker::progress, port->worker.get(),
                         [&progress, i](JobStage stage, int step, int steps) {
                             if (progress)
                                 progress(i, stage, step, steps);
                         });
        QObject::connect(
            port->worker.get(), &PortWorker::finished, port->worker.get(),
            [this, &plan, i](const JobResult& result) { advance(i, plan(i, &result)); });
        m_ports.push_back(std::move(port));
    }
    for (int i = 0; i < m_devices.size(); ++i)
        advance(i, plan(i, nullptr));
    if (m_running > 0)
        allDone.exec();
    m_allDone = {};
    m_ports.clear(); // each worker ends its thread, which lets go of the port
}

void PortRuns::advance(int port, const std::optional<Next>& next) {
    Port& p = *m_ports[size_t(port)];
    if (!next || m_stopping) {
        end(port);
        return;
    }
    if (next->after.count() > 0) {
        p.due = next->job;
        p.pause.start(next->after);
        return;
    }
    p.worker->start(next->job);
}

void PortRuns::end(int port) {
    Port& p = *m_ports[size_t(port)];
    if (p.done)
        return;
    p.done = true;
    p.pause.stop();
    if (m_ended)
        m_ended(port);
    if (--m_running == 0 && m_allDone)
        m_allDone();
}

void PortRuns::finishJobs() {
    m_stopping = true;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i]->pause.isActive())
            end(int(i));
    }
}

void PortRuns::cancel() {
    finishJobs();
    for (const auto& port : m_ports)
        port->worker->cancel();
}

/*
 * Each PortThread runs its Work on its own thread. A stop is an atomic flag plus the stopRequested
 * signal, which ends a pause early. stopNow also sets the LinkStop, and runAll waits on the main
 * thread for every thread to finish.
 */
#include "cli/PortThread.h"

#include <QEventLoop>
#include <QTimer>

PortThread::PortThread(Work work, QObject* parent) : QThread(parent), m_work(std::move(work)) {}

// Asks for a stop and waits, so the thread never outlives this object or its Work.
PortThread::~PortThread() {
    requestStop();
    wait();
}

void PortThread::run() { m_work(*this); }

void PortThread::post(std::function<void()> call) {
    // Queued to this object, which lives on the thread that made it, so `call` runs in that
    // thread's event loop.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

bool PortThread::pause(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connected before the flag is looked at, so a stop asked for in between still ends the
    // pause (the main thread's signal reaches this loop queued).
    connect(this, &PortThread::stopRequested, &loop, &QEventLoop::quit);
    if (stopping())
        return false;
    timer.start(duration);
    loop.exec();
    return !stopping();
}

void PortThread::requestStop() {
    m_stop.store(true);
    emit stopRequested();
}

void PortThread::stopNow() {
    requestStop();
    m_linkStop.request();
}

void PortThread::runAll(const std::vector<std::unique_ptr<PortThread>>& threads) {
    QEventLoop allDone;
    // The counter is lowered in lambdas that run on this thread, through allDone's affinity. With
    // no threads, exec is skipped.
    size_t running = threads.size();
    for (const auto& thread : threads) {
        connect(thread.get(), &QThread::finished, &allDone, [&] {
            if (--running == 0)
                allDone.quit();
        });
    }
    for (const auto& thread : threads)
        thread->start();
    if (running > 0)
        allDone.exec();
    // Waiting here makes sure each thread has fully returned after its finished signal.
    for (const auto& thread : threads)
        thread->wait();
}

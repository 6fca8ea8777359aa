#pragma once

#include "radio/CallQueue.h"
#include "radio/RadioJob.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class PortEngine;

// Runs radio jobs on one port, on a thread of its own. The thread makes the serial port and
// the link itself and waits in its own event loop, so the link's waits never nest in the
// caller's loop and one port's wait never delays another's deadline. The port is opened when a
// job starts (again, when it was lost or did not open) and held until the worker ends, so
// jobs in a row (a probe, then a write) keep the device. Jobs go to the thread, and progress
// and the result (with a plan that was read) come back, as calls through a queue on each side
// (CallQueue), and are emitted here as signals. Nothing crosses between the threads but values
// and the running job's stop, which the thread only reads and listens to.
class PortWorker : public QObject {
    Q_OBJECT
public:
    // How the worker's thread opens its port; the serial port by default. Called on that thread.
    using Opener =
        std::function<std::unique_ptr<RadioPort>(const QString& device, PortOpenError* error)>;

    explicit PortWorker(const QString& device, QObject* parent = nullptr, Opener opener = {});
    // A worker that starts with `opened`, a port opened on the caller's thread for `device` (so
    // that the caller learns at once whether it opens); it is opened again by `opener` when it
    // is lost. The port is handed to the worker's thread with everything it owns.
    PortWorker(const QString& device, std::unique_ptr<RadioPort> opened, QObject* parent = nullptr,
               Opener opener = {});
    // Cancels a job in progress, waits for it to end and lets go of the port.
    ~PortWorker() override;
    PortWorker(const PortWorker&) = delete;
    PortWorker& operator=(const PortWorker&) = delete;

    // Starts the job on the worker's thread; one job at a time (false while one runs).
    bool start(const RadioJob& job);
    bool busy() const { return m_busy; }
    // Asks the job in progress to stop: no further frame is sent, a wait in progress ends, and
    // the radio is told to leave programming mode where the port still answers. The job ends
    // as RadioOutcome::Stopped.
    void cancel();
    // The values a running TestWrite writes into the frames it has not built yet; a later
    // TestWrite starts with the values of its job.
    void setAlignValues(const MemoryImage::AlignValues& values);

signals:
    // Step `step` of `steps` is done; a transfer starts with step 0.
    void progress(JobStage stage, int step, int steps);
    // A read's handshake has succeeded and the radio named the band it covers.
    void bandLearned(const QString& bandText);
    // The job has ended; a read's plan comes with it (JobResult::read).
    void finished(const JobResult& result);

private:
    QThread m_thread;
    PortEngine* m_engine;             // lives on m_thread, deleted there when it ends
    CallQueue* m_toEngine;            // the engine's child: calls run on m_thread
    CallQueue m_fromEngine;           // the engine's progress and results, run on this thread
    std::unique_ptr<LinkStop> m_stop; // the running job's; made here, asked from here
    bool m_busy = false;
};

#pragma once

#include "radio/RadioLink.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// One port's work on a thread of its own. The work makes its serial port, link and every other
// object it uses on that thread, so each port waits in its own event loop and no port's wait
// delays another's deadline; it hands what the main thread should know over with post().
class PortThread : public QThread {
    Q_OBJECT
public:
    using Work = std::function<void(PortThread& self)>;

    explicit PortThread(Work work, QObject* parent = nullptr);
    ~PortThread() override;

    // From the port's thread: runs `call` on the main thread (the thread that made this
    // object), after everything posted before it.
    void post(std::function<void()> call);

    // From the port's thread: waits `duration` in this thread's event loop, or less once a stop
    // was asked for; false when a stop was asked for.
    bool pause(std::chrono::milliseconds duration);
    bool stopping() const { return m_stop.load(); }

    // From the main thread: asks the work to end at its next pause.
    void requestStop();
    // From the main thread: asks the work to end at once; its links give up (Stopped) at
    // their next frame or in the wait they are in.
    void stopNow();
    // For the links the work makes: the stop that stopNow() asks for.
    const LinkStop* linkStop() const { return &m_linkStop; }
    bool stoppedNow() const { return m_linkStop.isRequested(); }

    // From the main thread: starts every thread and runs this thread's event loop (which
    // carries out what they post) until all of them have finished.
    static void runAll(const std::vector<std::unique_ptr<PortThread>>& threads);

signals:
    void stopRequested();

protected:
    void run() override;

private:
    Work m_work;
    std::atomic<bool> m_stop{false};
    LinkStop m_linkStop;
};

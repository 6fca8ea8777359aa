#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Calls from another thread, run on the thread this object lives on, one at a time and in the
// order they were posted. A call is added under the queue's lock, and a queued wake-up makes
// this object's thread take it out under the same lock and run it. Qt's event queue alone
// would also run a call after everything its caller did before posting it, but it keeps that
// order with locks inside Qt, which ThreadSanitizer cannot see in a Qt not built with it
// (scripts/tsan.sh); this lock it sees, so whatever the caller made before posting (the values
// the call carries, an object it points to) is seen by the thread checker as made before the
// call. A call still queued when the object goes is dropped, as a queued signal would be.
class CallQueue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CallQueue() override;
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    // Callable from any thread while this object exists.
    void post(std::function<void()> call);
    // Drops the calls not run yet: after the posting thread has ended, the calls it left are
    // then seen as made before what follows.
    void dropPosted();

private:
    // Runs the oldest call; one wake-up for each call posted. Touches nothing of this object
    // after the call, which may delete it.
    Q_INVOKABLE void runOldest();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_calls;
};

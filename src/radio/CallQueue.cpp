#include "radio/CallQueue.h"

// Calls that never ran were made on the posting thread: dropped under the lock, they are seen
// as made before they end here.
CallQueue::~CallQueue() { dropPosted(); }

void CallQueue::dropPosted() {
    const std::lock_guard<std::mutex> locked(m_lock);
    m_calls.clear();
}

void CallQueue::post(std::function<void()> call) {
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        m_calls.push_back(std::move(call));
    }
    // Named, not a functor: the wake-up carries nothing of this thread's, so that all the call
    // holds crosses under the lock.
    QMetaObject::invokeMethod(this, "runOldest", Qt::QueuedConnection);
}

void CallQueue::runOldest() {
    std::function<void()> call;
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
    }
    call();
}

#include "radio/CallQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// What one call carries, all made on the posting thread.
struct PostedValues {
    int number;
    QByteArray text;
    std::shared_ptr<std::vector<int>> made; // an object the poster made and still points to
};

// Calls posted from another thread run on the queue's thread, one each and in the order they
// were posted, with everything the poster made for them. Under scripts/tsan.sh the thread
// checker sees the queue's lock order what the poster made before the calls that read it: this
// thread delivers its posted events directly, never reading the event loop's wake-up
// descriptor, through which the checker would see an order of its own. The poster is a
// std::thread: QThread::create runs its function inside a pthread_once called from Qt, where
// the checker, told to leave Qt's C library calls alone, would see nothing.
TEST(CallQueueTest, CallsFromAnotherThreadRunOnTheQueuesThreadInOrder) {
    constexpr int Count = 50;
    CallQueue queue;
    // Touched on this thread only, by the calls.
    std::vector<PostedValues> received;
    std::vector<QThread*> ranOn;
    std::thread poster([&] {
        for (int i = 0; i < Count; ++i) {
            PostedValues values{i, QByteArray::number(i * 7),
                                std::make_shared<std::vector<int>>(3, i)};
            queue.post([&received, &ranOn, values] {
                received.push_back(values);
                ranOn.push_back(QThread::currentThread());
            });
        }
    });
    const QDeadlineTimer deadline(30000);
    while (int(received.size()) < Count && !deadline.hasExpired())
        QCoreApplication::sendPostedEvents();
    poster.join();
    ASSERT_EQ(int(received.size()), Count);
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(received[size_t(i)].number, i);
        EXPECT_EQ(received[size_t(i)].text, QByteArray::number(i * 7));
        EXPECT_EQ(*received[size_t(i)].made, std::vector<int>(3, i));
        EXPECT_EQ(ranOn[size_t(i)], QThread::currentThread());
    }
}

// A call may delete its queue (a worker's last result may end the dialog that owns it): the
// call ends there, and the calls after it are dropped with the queue.
TEST(CallQueueTest, ACallThatDeletesItsQueueIsItsLast) {
    auto* queue = new CallQueue;
    bool deletingRan = false;
    bool laterRan = false;
    queue->post([&] {
        deletingRan = true;
        delete queue;
    });
    queue->post([&] { laterRan = true; });
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(deletingRan);
    EXPECT_FALSE(laterRan);
}

// Calls not run when the queue goes are dropped: neither run nor kept.
TEST(CallQueueTest, CallsLeftWhenTheQueueGoesAreDropped) {
    const auto carried = std::make_shared<int>(1);
    bool ran = false;
    {
        CallQueue queue;
        queue.post([&ran, carried] { ran = *carried == 1; });
        EXPECT_EQ(carried.use_count(), 2) << "the queue holds the call";
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(carried.use_count(), 1) << "the call was dropped with the queue";
}

} // namespace

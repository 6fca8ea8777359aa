/*
 * Checks that a SignalNotifier turns each signal it was built for into one received signal
 * carrying that number, and that ending its scope gives the signal back to the handler set before
 * it.
 */
#include "base/SignalNotifier.h"

#include <QSignalSpy>

#include <csignal>

#include <gtest/gtest.h>

namespace {

TEST(SignalNotifier, EachSignalReachesTheEventLoopOnceAndTheEarlierHandlerComesBack) {
    static int earlierCalls = 0;
    std::signal(SIGUSR2, [](int) { ++earlierCalls; });
    {
        SignalNotifier notifier({SIGTERM, SIGHUP, SIGINT, SIGUSR2});
        ASSERT_TRUE(notifier.installed());
        QSignalSpy received(&notifier, &SignalNotifier::received);
        for (int number : {SIGTERM, SIGHUP, SIGINT, SIGUSR2}) {
            SCOPED_TRACE(number);
            received.clear();
            ASSERT_EQ(std::raise(number), 0);
            EXPECT_TRUE(received.wait(2000));
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received.at(0).at(0).toInt(), number);
        }
        EXPECT_EQ(earlierCalls, 0);
    }
    // The notifier is gone here, so this raise reaches the counting handler installed at the
    // start.
    ASSERT_EQ(std::raise(SIGUSR2), 0);
    EXPECT_EQ(earlierCalls, 1);
    std::signal(SIGUSR2, SIG_DFL);
}

} // namespace

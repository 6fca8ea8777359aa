/*
 * Raising SIGTERM, SIGHUP and SIGINT in this process must each make one TerminationSignal emit
 * received exactly once, as a QSignalSpy sees it.
 */
#include "app/TerminationSignal.h"

#include <QSignalSpy>

#include <csignal>

#include <gtest/gtest.h>

namespace {

TEST(TerminationSignal, EachSignalOfTheSystemReachesTheEventLoop) {
    TerminationSignal termination;
    QSignalSpy received(&termination, &TerminationSignal::received);
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(number);
        // Cleared for each signal, so the count of one covers only the signal just raised.
        received.clear();
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(received.wait(2000));
        EXPECT_EQ(received.size(), 1);
    }
}

} // namespace

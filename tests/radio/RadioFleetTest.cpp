#include "radio/RadioFleet.h"
#include "FastRadio.h"
#include "RadioSimulator.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::chrono_literals;

RadioJob readJob() {
    RadioJob job;
    job.kind = RadioJob::Kind::Read;
    return job;
}

// Two simulated radios on pseudo-terminals, driven by one fleet from this thread.
class RadioFleetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (RadioSimulator& radio : radios) {
            ASSERT_TRUE(startFast(radio));
            devices << radio.devicePath();
        }
    }

    std::array<RadioSimulator, 2> radios;
    QStringList devices;
};

// The owner's thread is never held: start() returns before any radio answers, and its event
// loop runs on (a timer ticks) until every port has ended.
TEST_F(RadioFleetTest, StartReturnsAtOnceAndTheOwnersLoopRunsUntilEveryPortHasEnded) {
    std::array<std::optional<JobResult>, 2> results;
    RadioFleet fleet(devices, [&](int port, const JobResult* last) {
        if (!last)
            return std::optional<RadioFleet::Next>(RadioFleet::Next{readJob(), 0ms});
        results[size_t(port)] = *last;
        return std::optional<RadioFleet::Next>();
    });
    QSignalSpy ended(&fleet, &RadioFleet::portEnded);
    QSignalSpy finished(&fleet, &RadioFleet::finished);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(1);

    fleet.start();
    EXPECT_TRUE(fleet.isRunning());
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(fleet.isRunning());
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(ended.count(), 2);
    EXPECT_EQ(finished.count(), 1);
    for (const auto& result : results) {
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->ok()) << int(result->outcome);
    }
}

// Stopping ends a port that waits for its next job at once, and lets a job in progress finish:
// its plan still gets the result.
TEST_F(RadioFleetTest, FinishJobsEndsAWaitingPortAtOnceAndLetsARunningJobFinish) {
    int resultsSeen = 0;
    RadioFleet* stopper = nullptr;
    RadioFleet fleet(
        devices, [&](int port, const JobResult* last) -> std::optional<RadioFleet::Next> {
            if (!last) // port 0 waits an hour before its read; port 1 reads now
                return RadioFleet::Next{readJob(), port == 0 ? std::chrono::milliseconds(1h) : 0ms};
            ++resultsSeen;
            stopper->finishJobs();
            return RadioFleet::Next{readJob(), 0ms}; // asked for, never started
        });
    stopper = &fleet;
    QSignalSpy finished(&fleet, &RadioFleet::finished);
    fleet.start();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(resultsSeen, 1);
    EXPECT_EQ(radios[0].receivedFrames().size(), 0);
}

// A fleet of no ports ends as soon as its owner's loop runs.
TEST_F(RadioFleetTest, AFleetOfNoPortsFinishesFromTheEventLoop) {
    RadioFleet fleet({}, [](int, const JobResult*) { return std::optional<RadioFleet::Next>(); });
    QSignalSpy finished(&fleet, &RadioFleet::finished);
    fleet.start();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(finished.wait(5000));
}

} // namespace

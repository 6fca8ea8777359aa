#include "radio/ProductionCycle.h"

#include <gtest/gtest.h>

namespace {

JobResult probeResult(bool answered) {
    JobResult result;
    result.outcome = answered ? RadioOutcome::Success : RadioOutcome::NoAnswer;
    return result;
}

JobResult notOpened() {
    JobResult result;
    result.openError = PortOpenError{};
    return result;
}

// Which probe after a write finds the radio gone, for the answers the probes get.
TEST(RadioPresenceTest, ARadioHasGoneOnlyAfterSilentProbesInARow) {
    const struct {
        const char* what;
        QList<bool> answers;
        int goneAt; // the probe (from 0) that finds it gone; -1: still there
    } cases[] = {
        {"answers every probe", {true, true, true, true}, -1},
        {"misses one probe and answers again", {true, false, true, true}, -1},
        {"misses every other probe", {false, true, false, true, false, true}, -1},
        {"silent twice in a row", {true, false, false, true}, 2},
        {"silent from the first probe", {false, false}, 1},
    };
    for (const auto& c : cases) {
        RadioPresence presence;
        int goneAt = -1;
        for (int i = 0; i < c.answers.size() && goneAt < 0; ++i) {
            if (presence.probed(c.answers[i]))
                goneAt = i;
        }
        EXPECT_EQ(goneAt, c.goneAt) << c.what;
    }
}

// One port's loop fed with results as the radio's answers would give them: the jobs it asks for
// and what it tells. A radio is written once when it answers, and the next one only after the
// first has stayed silent; a stopped write ends the port.
TEST(ProductionCycleTest, EachRadioIsWrittenOnceAndTheNextOnlyAfterItHasGone) {
    RadioJob write;
    write.kind = RadioJob::Kind::Write;
    QStringList told;
    ProductionCycle cycle(
        1, write,
        {[&](int, int done) { told << QStringLiteral("waiting %1").arg(done); },
         [&](int, int number, const JobResult& result, qint64) {
             told
                 << QStringLiteral("written #%1 %2").arg(number).arg(result.ok() ? "ok" : "failed");
         },
         [&](int, const PortOpenError* error) {
             if (error)
                 told << QStringLiteral("does not open");
         }});
    const auto kindOf = [](const std::optional<RadioFleet::Next>& next) {
        return next ? int(next->job.kind) : -1;
    };
    const int probe = int(RadioJob::Kind::Probe);
    const int writes = int(RadioJob::Kind::Write);
    EXPECT_EQ(kindOf(cycle.next(0, nullptr)), probe);
    JobResult r = probeResult(false);
    EXPECT_EQ(kindOf(cycle.next(0, &r)), probe); // nobody there
    r = notOpened();
    EXPECT_EQ(kindOf(cycle.next(0, &r)), probe); // the cable is out
    r = probeResult(true);
    EXPECT_EQ(kindOf(cycle.next(0, &r)), writes); // a radio answers: written
    r.outcome = RadioOutcome::Success;
    EXPECT_EQ(kindOf(cycle.next(0, &r)), probe); // written; is it still there?
    r = probeResult(true);
    EXPECT_EQ(kindOf(cycle.next(0, &r)), probe); // still there: not written again
    r = probeResult(false);
    EXPECT_EQ(kindOf(cycle.next(0, &r)), probe);
    r = probeResult(false);
    EXPECT_EQ(kindOf(cycle.next(0, &r)), probe); // gone
    r = probeResult(true);
    EXPECT_EQ(kindOf(cycle.next(0, &r)), writes); // the next radio
    EXPECT_EQ(cycle.count(0), 2);
    r.outcome = RadioOutcome::Stopped;
    EXPECT_EQ(kindOf(cycle.next(0, &r)), -1); // stopped: the port is done
    EXPECT_EQ(told, QStringList({"waiting 0", "does not open", "written #1 ok", "waiting 1",
                                 "written #2 failed"}));
}

} // namespace

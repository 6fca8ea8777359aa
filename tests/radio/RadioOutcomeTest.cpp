#include "radio/RadioOutcome.h"
#include "LinkStatusPrinter.h"

#include <gtest/gtest.h>

namespace {

// Silence means no radio at the handshake and a radio that stopped answering later; the other
// statuses end every operation the same way wherever they come.
TEST(RadioOutcome, EachLinkStatusAtEachStep) {
    struct Case {
        LinkStatus status;
        RadioOutcome atHandshake;
        RadioOutcome atRequest;
    };
    const Case cases[] = {
        {LinkStatus::Ok, RadioOutcome::Success, RadioOutcome::Success},
        {LinkStatus::NoAnswer, RadioOutcome::NoAnswer, RadioOutcome::RequestFailed},
        {LinkStatus::WrongModel, RadioOutcome::WrongModel, RadioOutcome::WrongModel},
        {LinkStatus::PortLost, RadioOutcome::PortLost, RadioOutcome::PortLost},
        {LinkStatus::BadRequest, RadioOutcome::RequestFailed, RadioOutcome::RequestFailed},
        {LinkStatus::Refused, RadioOutcome::Refused, RadioOutcome::Refused},
        {LinkStatus::Garbled, RadioOutcome::NotUnderstood, RadioOutcome::NotUnderstood},
        {LinkStatus::Stopped, RadioOutcome::Stopped, RadioOutcome::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.status));
        EXPECT_EQ(outcomeOf(c.status, RadioStep::Handshake), c.atHandshake);
        EXPECT_EQ(outcomeOf(c.status, RadioStep::Request), c.atRequest);
    }
}

} // namespace

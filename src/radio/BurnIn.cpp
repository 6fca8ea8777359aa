/*
 * Sends the burn-in command: a handshake with the burn-in timing, then the raw command frame with
 * no reply awaited; a failure at either step ends the result with its status and that step.
 */
#include "radio/BurnIn.h"

#include "radio/Frames.h"
#include "radio/RadioLink.h"

namespace BurnIn {

RadioResult run(RadioLink& link) {
    RadioResult result;
    const RadioLink::Reply ident = link.handshake(LinkTiming::BurnIn);
    if (!ident.ok()) {
        result.endWith(link, ident.status, RadioStep::Handshake);
        return result;
    }
    if (!link.writeRaw(Frames::burnInCommand())) {
        result.endWith(link, LinkStatus::PortLost, RadioStep::Request);
        return result;
    }
    result.outcome = RadioOutcome::Success;
    return result;
}

} // namespace BurnIn

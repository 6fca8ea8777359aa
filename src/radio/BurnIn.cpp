#include "BurnIn.h"

#include "Frames.h"
#include "RadioLink.h"

namespace BurnIn {

ReadOperation::Outcome run(RadioLink& link) {
    using ReadOperation::Outcome;
    const RadioLink::Reply ident = link.handshake(LinkTiming::BurnIn);
    if (!ident.ok())
        return ident.status == LinkStatus::PortLost ? Outcome::PortLost : Outcome::NoAnswer;
    return link.writeRaw(Frames::BurnInCommand()) ? Outcome::Success : Outcome::PortLost;
}

} // namespace BurnIn

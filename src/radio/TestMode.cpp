#include "TestMode.h"

#include "Frames.h"
#include "RadioLink.h"

namespace TestMode {

namespace {

// The outcome of a failed step; a handshake without any answer is NoAnswer, a later request
// without a proper reply RequestFailed.
template <typename Result>
Result& failed(Result& result, RadioLink& link, LinkStatus status, bool handshake) {
    result.outcome = handshake && status == LinkStatus::NoAnswer ? Outcome::NoAnswer
                                                                 : ReadOperation::outcomeOf(status);
    if (result.outcome == Outcome::PortLost)
        result.reason = link.errorString();
    return result;
}

} // namespace

ReadResult readOut(RadioLink& link) {
    ReadResult result;
    const auto fail = [&](LinkStatus status, bool handshake) {
        failed(result, link, status, handshake);
        // The handshake has already told a radio of another model; a lost port takes nothing.
        if (status == LinkStatus::WrongModel)
            result.endCommandSent = true;
        else if (status != LinkStatus::PortLost)
            result.endCommandSent = link.EndCommand();
        return result;
    };
    const RadioLink::Reply ident = link.handshake(LinkTiming::TestMode);
    if (!ident.ok())
        return fail(ident.status, true);
    using Decoder = bool (*)(const QByteArray&, MemoryImage::AlignValues&);
    const std::pair<uint16_t, Decoder> blocks[] = {
        {MemoryImage::AlignBlockAddress, &MemoryImage::decodeAlignBlock},
        {MemoryImage::AlignBlock2Address, &MemoryImage::decodeAlignBlock2}};
    for (const auto& [address, decode] : blocks) {
        const RadioLink::Reply reply = link.request(
            Frames::ReadRequest(MemoryImage::AlignReadSize, address),
            MemoryImage::AlignReadSize + 1, LinkTiming::TestMode.deadline, ReplyCheck::AtLeast);
        if (!reply.ok() || !decode(reply.bytes.mid(1), result.values))
            return fail(reply.ok() ? LinkStatus::NoAnswer : reply.status, false);
        ++result.blocksRead;
    }
    result.outcome = Outcome::Success;
    return result;
}

WriteResult write(RadioLink& link, const ValuesNow& values) {
    WriteResult result;
    const RadioLink::Reply ident = link.handshake(LinkTiming::TestMode);
    if (!ident.ok())
        return failed(result, link, ident.status, true);
    for (int part = 0; part < MemoryImage::AlignPartCount; ++part) {
        const MemoryImage::AlignPart written = MemoryImage::alignParts(values()).at(part);
        const RadioLink::Reply reply = link.request(
            Frames::WriteRequest(written.address, written.data), 1, LinkTiming::TestMode.deadline);
        if (!reply.ok())
            return failed(result, link, reply.status, false);
        ++result.framesWritten;
    }
    link.EndCommand();
    result.outcome = Outcome::Success;
    return result;
}

} // namespace TestMode

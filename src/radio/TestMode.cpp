#include "TestMode.h"

#include "Frames.h"
#include "RadioLink.h"

namespace TestMode {

namespace {

template <typename Result> Result& failed(Result& result, RadioLink& link, LinkStatus status) {
    result.outcome = ReadOperation::outcomeOf(status);
    if (result.outcome == Outcome::PortLost)
        result.reason = link.errorString();
    return result;
}

} // namespace

ReadResult readOut(RadioLink& link) {
    ReadResult result;
    const auto fail = [&](LinkStatus status) {
        failed(result, link, status);
        // The handshake has told a radio of another model already; a lost port takes nothing.
        if (status != LinkStatus::WrongModel && status != LinkStatus::PortLost)
            result.endCommandSent = link.EndCommand();
        else
            result.endCommandSent = status == LinkStatus::WrongModel;
        return result;
    };
    const RadioLink::Reply ident = link.handshake(LinkTiming::TestMode);
    if (!ident.ok()) {
        fail(ident.status);
        if (ident.status == LinkStatus::NoAnswer)
            result.outcome = Outcome::NoAnswer;
        return result;
    }
    using Decoder = bool (*)(const QByteArray&, MemoryImage::AlignValues&);
    const std::pair<uint16_t, Decoder> blocks[] = {
        {MemoryImage::AlignBlockAddress, &MemoryImage::decodeAlignBlock},
        {MemoryImage::AlignBlock2Address, &MemoryImage::decodeAlignBlock2}};
    for (const auto& [address, decode] : blocks) {
        const RadioLink::Reply reply = link.request(
            Frames::ReadRequest(MemoryImage::AlignReadSize, address),
            MemoryImage::AlignReadSize + 1, LinkTiming::TestMode.deadline, ReplyCheck::AtLeast);
        if (!reply.ok() || !decode(reply.bytes.mid(1), result.values))
            return fail(reply.ok() ? LinkStatus::NoAnswer : reply.status);
        ++result.blocksRead;
    }
    result.outcome = Outcome::Success;
    return result;
}

WriteResult write(RadioLink& link, const ValuesNow& values) {
    WriteResult result;
    const RadioLink::Reply ident = link.handshake(LinkTiming::TestMode);
    if (!ident.ok()) {
        failed(result, link, ident.status);
        if (ident.status == LinkStatus::NoAnswer)
            result.outcome = Outcome::NoAnswer;
        return result;
    }
    for (int part = 0; part < MemoryImage::AlignPartCount; ++part) {
        const MemoryImage::AlignPart written = MemoryImage::alignParts(values()).at(part);
        const RadioLink::Reply reply = link.request(
            Frames::WriteRequest(written.address, written.data), 1, LinkTiming::TestMode.deadline);
        if (!reply.ok())
            return failed(result, link, reply.status);
        ++result.framesWritten;
    }
    link.EndCommand();
    result.outcome = Outcome::Success;
    return result;
}

} // namespace TestMode

/*
 * Runs the test mode's two alignment operations over a RadioLink. Both open with the handshake at
 * TestMode timing. readOut then asks for the two alignment blocks in turn, decoding each into
 * result.values and counting it in blocksRead. write sends the alignment parts one frame at a time
 * and counts each answered one. Failures record their status and step through endWith, and only
 * readOut sends the end command after one.
 */
#include "radio/TestMode.h"

#include "radio/Frames.h"
#include "radio/RadioLink.h"

namespace TestMode {

int readOutBlock(uint16_t address) { return address < MemoryImage::AlignBlock2Address ? 1 : 2; }

ReadResult readOut(RadioLink& link) {
    ReadResult result;
    // Every read-out failure passes through here, so endCommandSent tells whether the radio was
    // told to leave programming mode.
    const auto fail = [&](LinkStatus status, RadioStep step) {
        result.endWith(link, status, step);
        // The handshake has already told a radio of another model; a lost port takes nothing.
        if (status == LinkStatus::WrongModel)
            result.endCommandSent = true;
        else if (status != LinkStatus::PortLost)
            result.endCommandSent = link.endCommand();
        return result;
    };
    const RadioLink::Reply ident = link.handshake(LinkTiming::TestMode);
    if (!ident.ok())
        return fail(ident.status, RadioStep::Handshake);
    using Decoder = bool (*)(const QByteArray&, MemoryImage::AlignValues&);
    const std::pair<uint16_t, Decoder> blocks[] = {
        {MemoryImage::AlignBlockAddress, &MemoryImage::decodeAlignBlock},
        {MemoryImage::AlignBlock2Address, &MemoryImage::decodeAlignBlock2}};
    for (const auto& [address, decode] : blocks) {
        const RadioLink::Reply reply = link.request(
            Frames::readRequest(MemoryImage::AlignReadSize, address),
            MemoryImage::AlignReadSize + 1, LinkTiming::TestMode.deadline, ReplyCheck::AtLeast);
        // A reply that arrived but does not decode counts as NoAnswer; mid(1) skips the byte
        // before the values.
        if (!reply.ok() || !decode(reply.bytes.mid(1), result.values))
            return fail(reply.ok() ? LinkStatus::NoAnswer : reply.status, RadioStep::Request);
        ++result.blocksRead;
    }
    result.outcome = RadioOutcome::Success;
    return result;
}

WriteResult write(RadioLink& link, const ValuesNow& values) {
    WriteResult result;
    const RadioLink::Reply ident = link.handshake(LinkTiming::TestMode);
    if (!ident.ok()) {
        result.endWith(link, ident.status, RadioStep::Handshake);
        return result;
    }
    for (int part = 0; part < MemoryImage::AlignPartCount; ++part) {
        // The parts are rebuilt from a fresh values() for each frame, so a value changed between
        // frames is sent in the later frames.
        const MemoryImage::AlignPart written = MemoryImage::alignParts(values()).at(part);
        const RadioLink::Reply reply = link.request(
            Frames::writeRequest(written.address, written.data), 1, LinkTiming::TestMode.deadline);
        if (!reply.ok()) {
            result.endWith(link, reply.status, RadioStep::Request);
            return result;
        }
        ++result.framesWritten;
    }
    link.endCommand();
    result.outcome = RadioOutcome::Success;
    return result;
}

} // namespace TestMode

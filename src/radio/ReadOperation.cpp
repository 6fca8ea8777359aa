/*
 * Drives a complete read of the radio through a RadioLink and hands the result to the session.
 * read runs the handshake, a capacity probe, one request for each channel record and one for the
 * option block, and reports progress through optional callbacks. It returns at the first failed
 * request, with its outcome. readInto wraps the band callback so that the band reaches the
 * settings right after the handshake, while the plan reaches the session only after a successful
 * read.
 */
#include "radio/ReadOperation.h"

#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"
#include "radio/RadioLink.h"

namespace ReadOperation {

namespace {

// Every Progress member may be empty, so each call is guarded.
template <typename F, typename... Args> void tell(const F& f, Args&&... args) {
    if (f)
        f(std::forward<Args>(args)...);
}

} // namespace

Result read(RadioLink& link, const FeatureSettings& current, const Progress& progress) {
    Result result;
    // The outcome is recorded on the shared result, and a copy is returned for an early exit. Only
    // the handshake passes RadioStep::Handshake, so silence there becomes NoAnswer rather than
    // RequestFailed.
    const auto failed = [&](const RadioLink::Reply& reply, RadioStep step = RadioStep::Request) {
        result.endWith(link, reply.status, step);
        return result;
    };
    // The full 80-channel range is set before the size is known, and is corrected once the probe
    // has answered.
    tell(progress.range, StepsFor80);

    const RadioLink::Reply ident = link.handshake(LinkTiming::ReadWrite);
    if (!ident.ok())
        return failed(ident, RadioStep::Handshake);
    result.bandText = MemoryImage::bandTextOfIdent(ident.bytes);
    if (result.bandText)
        tell(progress.bandLearned, *result.bandText);

    // The capacity probe alone accepts a longer reply and does not check the ACK.
    const RadioLink::Reply probe = link.request(
        Frames::readRequest(MemoryImage::CapacityProbeSize, MemoryImage::CapacityProbeAddress),
        MemoryImage::CapacityProbeSize + 1, LinkTiming::Deadline, ReplyCheck::AtLeastAnyFirstByte);
    if (!probe.ok())
        return failed(probe);
    // The capacity decision needs both replies, the ident bytes and the probe bytes.
    result.only16 = MemoryImage::holdsOnly16(ident.bytes, probe.bytes);
    tell(progress.range, result.only16 ? StepsFor16 : StepsFor80);

    Plan plan;
    // A radio of 16 channels holds the first block only.
    const std::size_t blocks = result.only16 ? 1 : MemoryImage::ChannelBlocks.size();
    for (std::size_t b = 0; b < blocks; ++b) {
        const MemoryImage::ChannelBlock& block = MemoryImage::ChannelBlocks[b];
        for (int channel = block.firstChannel; channel <= block.lastChannel; ++channel) {
            // Each reply is one byte longer than the record, and the read keeps it only when that
            // first byte is ACK, which mid(1) drops.
            const RadioLink::Reply record = link.request(
                Frames::readRequest(MemoryImage::RecordSize, *MemoryImage::channelAddress(channel)),
                MemoryImage::RecordSize + 1);
            if (!record.ok())
                return failed(record);
            plan.channels.setChannel(channel,
                                     MemoryImage::decodeChannelRecord(record.bytes.mid(1)));
            tell(progress.step);
        }
    }

    const RadioLink::Reply options = link.request(
        Frames::readRequest(MemoryImage::OptionReadSize, MemoryImage::OptionReadAddress),
        MemoryImage::OptionReadSize + 1);
    if (!options.ok())
        return failed(options);
    plan.features = MemoryImage::decodeOptionBlock(options.bytes.mid(1), current, &plan.notTaken);
    tell(progress.step);

    // The end command is sent only after every byte has arrived, and returns on the failure paths
    // skip it.
    link.endCommand();
    result.outcome = RadioOutcome::Success;
    result.plan = plan;
    return result;
}

BandTaken takeBand(Session& session, const QString& bandText) {
    BandList::Placed placed;
    QString error;
    // A settings failure is noted, but taking the band still goes on.
    if (!BandList::selectOrAppend(session.settings(), bandText, &placed, &error))
        session.noteSettingsProblem(error);
    const BandTaken taken{placed.placement != BandList::Placement::Damaged, placed.placement};
    // A band the settings could not keep still holds for this run.
    if (taken.looked)
        session.setBand(bandText, BandSource::Program);
    return taken;
}

void takePlan(Session& session, const Plan& plan) {
    // Both replacements are recorded as one history step, so a single undo restores the channels
    // and the features together.
    session.history().record(PlanSteps::readFromRadio(), [&] {
        session.codeplug().setChannels(plan.channels);
        session.codeplug().setFeatures(plan.features);
    });
    session.tellPlanRead();
}

SessionResult readInto(Session& session, RadioLink& link, const Progress& progress) {
    SessionResult result;
    Progress withBand = progress;
    // result and progress are captured by reference, and both outlive the call to read below.
    withBand.bandLearned = [&](const QString& bandText) {
        result.band = takeBand(session, bandText);
        tell(progress.bandLearned, bandText);
    };
    result.read = read(link, session.codeplug().features(), withBand);
    // A failed read leaves the codeplug untouched, even when the band was already taken.
    if (result.read.ok())
        takePlan(session, result.read.plan);
    return result;
}

} // namespace ReadOperation

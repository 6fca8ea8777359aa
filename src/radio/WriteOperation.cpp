/*
 * Turns a plan into the frames a write sends, then sends them. The sourceOf overloads gather a
 * Source; the Session one settles open edits and then reads the settings once through a snapshot.
 * requests encodes every channel group and checks the band, returning either the full ordered
 * request list or a Refusal naming every problem. write sends that list after the handshake, one
 * answered frame at a time, moving the progress bar as each Request's Advance says.
 */
#include "radio/WriteOperation.h"

#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "codeplug/BandText.h"
#include "codeplug/ChannelText.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "radio/Frames.h"
#include "radio/RadioLink.h"

namespace WriteOperation {

namespace {

// The band block holds each limit in 100 kHz steps in two bytes.
constexpr int HighestBandMHz = 0xFFFF / 10;

} // namespace

std::optional<Mode> modeOfText(const QString& text) {
    static const QStringList texts = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3")};
    // Only an exact match counts: "02" or " 2" gives nothing. The index is the mode, so "2" is
    // Initialise.
    const qsizetype i = texts.indexOf(text);
    if (i < 0)
        return std::nullopt;
    return Mode(i);
}

Source sourceOf(const ChannelTable& channels, const FeatureSettings& features,
                const QString& bandText, const SettingsFile& settings, Mode mode,
                const MemoryImage::AlignValues& align, const QDate& date) {
    // One snapshot, so every setting comes from the same reading.
    return sourceOf(channels, features, bandText, settings.snapshot(), mode, align, date);
}

Source sourceOf(const ChannelTable& channels, const FeatureSettings& features,
                const QString& bandText, const SettingsFile::Snapshot& settings, Mode mode,
                const MemoryImage::AlignValues& align, const QDate& date) {
    Source source;
    source.channels = channels;
    source.features = features;
    source.bandText = bandText;
    source.modelCode = settings.value(SettingsKeys::OptionSection, SettingsKeys::Model);
    source.date = date;
    source.initialise = mode == Mode::Initialise;
    source.align = align;
    return source;
}

Source sourceOf(Session& session, Mode mode, const MemoryImage::AlignValues& align,
                const QDate& date) {
    // Settling first makes the channels and features read below include edits still open.
    session.codeplug().settle();
    return sourceOf(session.codeplug().channels(), session.codeplug().features(),
                    session.bandText(), session.settings(), mode, align, date);
}

QList<QByteArray> channelGroupFrames(uint16_t address, const QByteArray& records) {
    QList<QByteArray> frames;
    for (qsizetype offset = 0; offset < records.size(); offset += ChannelFrameSize) {
        QByteArray frame = records.mid(offset, ChannelFrameSize);
        // Only the last frame is padded: 40 bytes of records at address A give frames at A, A+16
        // and A+32, the last holding 8 record bytes and 8 zeros.
        frame.append(ChannelFrameSize - frame.size(), '\0');
        frames << Frames::writeRequest(uint16_t(address + offset), frame);
    }
    return frames;
}

std::variant<QList<Request>, Refusal> requests(const Source& source) {
    using namespace MemoryImage;
    Refusal refusal;
    const std::optional<BandLimits> band = bandLimits(source.bandText);
    // 0xFFFF / 10 is 6553: an upper limit of 6553 MHz is 65530 steps and fits two bytes, while
    // 6554 MHz would be 65540 and does not.
    refusal.bandWithoutLimits = !band || band->upperMHz > HighestBandMHz;

    QList<Request> list;
    const auto add = [&](const QByteArray& frame, Request::Advance advance) {
        list.append({frame, advance});
    };
    for (const ChannelBlock& block : ChannelBlocks) {
        QByteArray records;
        for (int row = block.firstChannel; row <= block.lastChannel; ++row) {
            const Channel& channel = source.channels.channel(row);
            const EncodedChannel encoded = encodeChannel(channel);
            // Encoding goes on after a bad row so the refusal lists every one, one cell per row;
            // the record is still appended, since on refusal the list is never returned.
            if (!encoded.ok())
                refusal.cells.append(
                    {row, encoded.failedColumn, ChannelText::cell(channel, encoded.failedColumn)});
            records += encoded.record;
        }
        for (const QByteArray& frame : channelGroupFrames(block.address, records))
            add(frame, Request::Advance::Step);
    }
    // Returning here before the later frames also keeps band from being dereferenced when it holds
    // no value.
    if (refusal.bandWithoutLimits || !refusal.cells.isEmpty())
        return refusal;
    add(Frames::writeRequest(OptionBlockAddress, optionBlock(source.features)),
        Request::Advance::Step);
    add(Frames::writeRequest(WriteDateAddress, writeDate(source.date)), Request::Advance::Step);
    if (source.initialise) {
        add(Frames::writeRequest(InitDateAddress, initDate(source.date)), Request::Advance::Step);
        add(Frames::writeRequest(AlignBlockAddress, alignBlock(source.align)),
            Request::Advance::Step);
        add(Frames::writeRequest(AlignBlock2Address, alignBlock2(source.align)),
            Request::Advance::Step);
    }
    // The preset frame is sent but leaves the bar where it is; the band frame then sets it to
    // ProgressMaximum, whatever the count of steps so far.
    add(Frames::writeRequest(PresetBlockAddress, presetBlock()), Request::Advance::Not);
    add(Frames::writeRequest(BandBlockAddress,
                             bandBlock(band->lowerMHz, band->upperMHz, source.modelCode)),
        Request::Advance::ToEnd);
    return list;
}

Result write(RadioLink& link, const QList<Request>& requests, const Progress& progress) {
    Result result;
    const auto failed = [&](const RadioLink::Reply& reply, RadioStep step = RadioStep::Request) {
        result.endWith(link, reply.status, step);
        return result;
    };
    const RadioLink::Reply ident = link.handshake(LinkTiming::ReadWrite);
    if (!ident.ok())
        return failed(ident, RadioStep::Handshake);
    int value = 0;
    for (const Request& request : requests) {
        // Each frame must be answered by one byte within the link's default deadline; the first
        // failure returns without the end command.
        const RadioLink::Reply reply = link.request(request.frame, 1);
        if (!reply.ok())
            return failed(reply);
        if (request.advance == Request::Advance::Step)
            ++value;
        else if (request.advance == Request::Advance::ToEnd)
            value = ProgressMaximum;
        if (request.advance != Request::Advance::Not && progress)
            progress(value);
    }
    link.endCommand();
    result.outcome = RadioOutcome::Success;
    return result;
}

} // namespace WriteOperation

/*
 * Encodes and decodes the radio's memory: ten-byte channel records, three-byte frequency codes,
 * tone code pairs, the option block, the date, band and alignment blocks, plus the band and
 * capacity facts in the ident reply. Each encoder has a decoder built from the same constants, so
 * the byte and bit positions below govern both directions. encodeChannel checks a channel's
 * frequencies before channelRecord builds its bytes. The alignment blocks and parts are built by
 * laying AlignFields' per-address values over a filler and are read back through the same table.
 */
#include "radio/MemoryImage.h"

#include "codeplug/ChannelTable.h"
#include "codeplug/FrequencyText.h"
#include "codeplug/Rounding.h"
#include "codeplug/ToneList.h"
#include "radio/AlignFields.h"
#include "radio/Frames.h"

namespace {

constexpr uint8_t bit(int n) { return uint8_t(1u << n); }

// Type byte bits 1..0: the tone kind. A ToneCode sets every other bit of the type byte.
constexpr uint8_t KindMask = 0x03;
// With both kind bits set, an erased type byte of 0xFF reads as no tone.
constexpr uint8_t KindNone = 0x03;
constexpr uint8_t KindCtcss = 0x02;
constexpr uint8_t KindDcsNormal = 0x01;
constexpr uint8_t KindDcsInverted = 0x00;

// Flag bits of the receive tone's type byte (b4) and the transmit tone's type byte (b9);
// a cleared bit switches its feature on.
constexpr uint8_t ScramblerOff = bit(2); // b4
constexpr uint8_t Wide = bit(3);         // b4
constexpr uint8_t CompanderOff = bit(4); // b4
constexpr uint8_t HighPower = bit(3);    // b9
constexpr uint8_t UsedChannel = bit(4);  // b9, cleared on every used channel

// The option block's bytes, counted from OptionBlockAddress, and the bits the six settings take
// in them. Bits that no setting takes are written as 0.
constexpr int OptionMarkByte = 0; // A0A0
constexpr uint8_t OptionMark = 0x5A;
constexpr int BatterySaveByte = 1;           // A0A1
constexpr uint8_t BatterySaveFixed = bit(2); // always set
constexpr int BatterySaveBit = 3;            // the index (off 0, on 1)
constexpr int SquelchByte = 3;               // A0A3
constexpr uint8_t SquelchMask = 0x0F;        // the index
constexpr int TimerVoiceByte = 4;            // A0A4
constexpr uint8_t TimeOutTimerMask = 0x07;   // bits 2..0: the index
constexpr int VoiceShift = 4;                // bits 6..4: the voice code
constexpr uint8_t VoiceCodeMask = 0x07;
// The voice codes of the voice list's three items; code 2 is read as the third item too.
constexpr std::array<uint8_t, 3> VoiceCodes = {0, 1, 4};
constexpr int SideButton3Byte = 7;         // A0A7: all bits clear for item 0, all set for item 1
constexpr uint8_t SideButton3Bit = bit(0); // what the reader looks at
constexpr int VoiceLevelByte = 10;         // A0AA
constexpr uint8_t VoiceLevelMask = 0x03;   // the index

// Frequency units in one step of a code's first two bytes; 65536 such steps are more than three
// bytes can hold.
constexpr qint64 UnitsPer100kHz = 10000;

// The char is cast to uint8_t, so bytes from 0x80 up compare as 128..255 rather than as negative
// numbers.
uint8_t byteAt(const QByteArray& bytes, int i) { return uint8_t(bytes.at(i)); }

} // namespace

namespace MemoryImage {

// Channel 20 lies in the 17..41 block at 0xA200, so its address is 0xA200 + 10 × 3 = 0xA21E.
// Channel 0 or 81 matches no block.
std::optional<uint16_t> channelAddress(int channel) {
    for (const ChannelBlock& block : ChannelBlocks) {
        if (channel >= block.firstChannel && channel <= block.lastChannel)
            return uint16_t(block.address + RecordSize * (channel - block.firstChannel));
    }
    return std::nullopt;
}

std::optional<QByteArray> freqCode(Frequency frequency) {
    const qint64 units = frequency.units();
    // From 65536 × UnitsPer100kHz up, the step count no longer fits the two big-endian bytes.
    if (units < 0 || units >= 65536 * UnitsPer100kHz)
        return std::nullopt;
    const qint64 steps = units / UnitsPer100kHz;
    const qint64 rest = units % UnitsPer100kHz; // the part below 100 kHz, 0..9999
    // 44610000 units give 4461 steps (0x116D) and a rest of 0, a multiple of Step5kHz, so the code
    // is 11 6D 80.
    QByteArray code = Frames::bigEndian16(uint16_t(steps));
    // A value on both grids takes the 5 kHz form with bit 7 set. The 6.25 kHz form leaves bit 7
    // clear, and decodeFreqCode uses that bit to tell the two apart.
    if (units % FrequencyText::Step5kHz == 0) {
        code += char(0x80 + rest / FrequencyText::Step5kHz);
    } else {
        // Nearest number of 6.25 kHz steps, halves to even.
        code += char(roundHalfEven(rest, FrequencyText::Step6_25kHz));
    }
    return code;
}

std::optional<Frequency> decodeFreqCode(const QByteArray& code) {
    if (code.size() < FreqCodeSize)
        return std::nullopt;
    // It does not check EmptyMark; decodeChannelRecord does that before calling.
    const qint64 steps = Frames::fromBigEndian16(code, 0);
    const uint8_t fine = byteAt(code, 2);
    // Only the low five bits count fine steps; bits 6 and 5 are ignored.
    const qint64 k = fine & 0x1F;
    const qint64 fineUnits =
        (fine & 0x80) ? k * FrequencyText::Step5kHz : k * FrequencyText::Step6_25kHz;
    return Frequency(steps * UnitsPer100kHz + fineUnits);
}

std::array<uint8_t, 2> toneCode(Tone tone) {
    uint8_t code = 0xFF;
    uint8_t kind = KindNone;
    switch (tone.kind()) {
    case Tone::Kind::DcsInverted:
        code = uint8_t(tone.dcsNumber());
        kind = KindDcsInverted;
        break;
    case Tone::Kind::DcsNormal:
        code = uint8_t(tone.dcsNumber());
        kind = KindDcsNormal;
        break;
    case Tone::Kind::Ctcss:
        code = uint8_t(tone.ctcssNumber());
        kind = KindCtcss;
        break;
    case Tone::Kind::None:
        break;
    }
    // The kind bits are ORed over 0xFC, so CTCSS gives type 0xFE, DCS normal 0xFD, DCS inverted
    // 0xFC, and no tone gives code 0xFF with type 0xFF.
    return {code, uint8_t(uint8_t(~KindMask) | kind)};
}

Tone decodeToneCode(uint8_t code, uint8_t type) {
    int index = 0;
    switch (type & KindMask) {
    case KindCtcss:
        // A CTCSS code is used as the list index directly; a code at or past FirstDcsNormal falls
        // back to index 0, the same as KindNone.
        index = code < ToneList::FirstDcsNormal ? code : 0;
        break;
    case KindDcsNormal:
        // DCS codes count from 1, so code 1 lands on the kind's first list index; a code above
        // DcsCodeCount falls back to 0.
        index = code <= ToneList::DcsCodeCount ? code + ToneList::FirstDcsNormal - 1 : 0;
        break;
    case KindDcsInverted:
        index = code <= ToneList::DcsCodeCount ? code + ToneList::FirstDcsInverted - 1 : 0;
        break;
    case KindNone:
    default:
        break;
    }
    // If fromListIndex gives nothing, the result is an empty Tone.
    return Tone::fromListIndex(index).value_or(Tone());
}

QByteArray channelRecord(const Channel& channel) {
    // The record starts as ten 0xFF bytes. When there is no storable receive frequency, the record
    // stays erased. When there is no transmit frequency, bytes 5..7 stay 0xFF, which
    // decodeChannelRecord reads as no transmit frequency.
    QByteArray record(RecordSize, char(0xFF));
    const auto codeOf = [](const PlanCell<Frequency>& cell) {
        return cell.value() ? freqCode(*cell.value()) : std::nullopt;
    };
    const std::optional<QByteArray> rx = codeOf(channel.rxFrequency);
    if (!rx)
        return record;
    record.replace(RxFrequencyByte, FreqCodeSize, *rx);
    const auto rxTone = toneCode(channel.decodeTone.valueOr(Tone()));
    uint8_t b4 = rxTone[1];
    if (const std::optional<QByteArray> tx = codeOf(channel.txFrequency))
        record.replace(TxFrequencyByte, FreqCodeSize, *tx);
    const auto txTone = toneCode(channel.encodeTone.valueOr(Tone()));
    // The used-channel bit is cleared on every record this writes, so it is never 0xFF.
    uint8_t b9 = txTone[1] & ~UsedChannel;
    // valueOr keeps the bits set for an empty cell, which means high power, wide, and both
    // scrambler and compander off.
    if (channel.txPower.valueOr(TxPower::High) == TxPower::Low)
        b9 &= ~HighPower;
    if (channel.bandwidth.valueOr(Bandwidth::Wide) == Bandwidth::Narrow)
        b4 &= ~Wide;
    const VoiceOption option = channel.option.valueOr(VoiceOption::Off);
    // Only one voice option is stored; Off leaves both bits set.
    if (option == VoiceOption::Compand)
        b4 &= ~CompanderOff;
    else if (option == VoiceOption::Scramble)
        b4 &= ~ScramblerOff;
    record[RxToneCodeByte] = char(rxTone[0]);
    record[RxTypeByte] = char(b4);
    record[TxToneCodeByte] = char(txTone[0]);
    record[TxTypeByte] = char(b9);
    return record;
}

EncodedChannel encodeChannel(const Channel& channel) {
    // A frequency is storable when it has a code the reader does not take for an empty slot.
    const auto storable = [](const PlanCell<Frequency>& cell) {
        // An empty cell is always storable. A cell that is not empty but has no frequency value
        // gets no code and is refused.
        if (cell.isEmpty())
            return true;
        const std::optional<QByteArray> code =
            cell.value() ? freqCode(*cell.value()) : std::nullopt;
        // A first byte of 0x16 or more would read back as an empty slot. Step counts from 0x1600
        // are refused even though freqCode encodes them.
        return code && uint8_t(code->at(0)) < EmptyMark;
    };
    // A channel without an RX frequency is an empty channel; nothing else of it is read.
    if (channel.isInUse()) {
        if (!storable(channel.rxFrequency))
            return {QByteArray(), ColRxFrequency};
        if (!storable(channel.txFrequency))
            return {QByteArray(), ColTxFrequency};
    }
    return {channelRecord(channel), 0};
}

Channel decodeChannelRecord(const QByteArray& record) {
    Channel channel;
    // A short record, or a receive first byte at or above EmptyMark, gives a default Channel;
    // 0xFF-filled records take this path.
    if (record.size() < RecordSize || byteAt(record, RxFrequencyByte) >= EmptyMark)
        return channel;
    const uint8_t b4 = byteAt(record, RxTypeByte);
    const uint8_t b9 = byteAt(record, TxTypeByte);
    const auto frequencyAt = [&](int byte) {
        const std::optional<Frequency> frequency = decodeFreqCode(record.mid(byte, FreqCodeSize));
        return frequency ? PlanCell<Frequency>(*frequency) : PlanCell<Frequency>();
    };
    channel.rxFrequency = frequencyAt(RxFrequencyByte);
    channel.decodeTone = decodeToneCode(byteAt(record, RxToneCodeByte), b4);
    if (byteAt(record, TxFrequencyByte) < EmptyMark)
        channel.txFrequency = frequencyAt(TxFrequencyByte);
    channel.encodeTone = decodeToneCode(byteAt(record, TxToneCodeByte), b9);
    channel.txPower = (b9 & HighPower) ? TxPower::High : TxPower::Low;
    channel.bandwidth = (b4 & Wide) ? Bandwidth::Wide : Bandwidth::Narrow;
    VoiceOption option = VoiceOption::Off;
    // When both bits are cleared, Scramble wins because it is checked last.
    if (!(b4 & CompanderOff))
        option = VoiceOption::Compand;
    if (!(b4 & ScramblerOff))
        option = VoiceOption::Scramble;
    channel.option = option;
    return channel;
}

QByteArray optionBlock(const FeatureSettings& f) {
    QByteArray bytes(OptionBlockSize, '\0');
    // std::array::at throws std::out_of_range for a voice index above 2.
    const uint8_t voiceCode = VoiceCodes.at(std::size_t(f.index(Feature::Voice)));
    bytes[OptionMarkByte] = char(OptionMark);
    bytes[BatterySaveByte] =
        char(BatterySaveFixed | (f.index(Feature::BatterySave) << BatterySaveBit));
    bytes[SquelchByte] = char(f.index(Feature::Squelch));
    // The timer index goes in bits 2..0 and the voice code in bits 6..4; timer 3 with voice item 2
    // (code 4) gives 0x43.
    bytes[TimerVoiceByte] = char(f.index(Feature::TimeOutTimer) | (voiceCode << VoiceShift));
    // The whole byte is written, all clear or all set, although decoding reads only bit 0.
    bytes[SideButton3Byte] = char(f.index(Feature::SideButton3) == 0 ? 0x00 : 0xFF);
    bytes[VoiceLevelByte] = char(f.index(Feature::VoiceLevel));
    return bytes;
}

FeatureSettings decodeOptionBlock(const QByteArray& bytes, const FeatureSettings& current,
                                  QList<Feature>* notTaken) {
    if (bytes.size() < OptionReadSize)
        return current;
    // The read starts one byte into the block.
    const auto at = [&](int optionByte) {
        // This works out to optionByte − 1, so the squelch byte (3) is bytes[2].
        return byteAt(bytes, OptionBlockAddress + optionByte - OptionReadAddress);
    };
    // setIndex refuses a value that names no item, leaving that setting as it was.
    FeatureSettings s = current;
    const auto take = [&](Feature feature, int index) {
        if (!s.setIndex(feature, index) && notTaken)
            notTaken->append(feature);
    };
    take(Feature::BatterySave, (at(BatterySaveByte) >> BatterySaveBit) & 1);
    take(Feature::Squelch, at(SquelchByte) & SquelchMask);
    take(Feature::TimeOutTimer, at(TimerVoiceByte) & TimeOutTimerMask);
    const int voiceCode = (at(TimerVoiceByte) >> VoiceShift) & VoiceCodeMask;
    // Codes 2 and 4 both become item 2, and codes 0 and 1 stay as they are. Codes 3 and 5..7 pass
    // through, and setIndex refuses them if they name no item.
    take(Feature::Voice, voiceCode == VoiceCodes[2] ? 2 : voiceCode);
    take(Feature::SideButton3, (at(SideButton3Byte) & SideButton3Bit) ? 1 : 0);
    take(Feature::VoiceLevel, at(VoiceLevelByte) & VoiceLevelMask);
    return s;
}

QByteArray presetBlock() {
    // The 32 hex digits give the 16 bytes, the same on every call.
    return QByteArray::fromHex("1F1F400006883008"
                               "06D0861716800000");
}

QByteArray writeDate(const QDate& date) {
    QByteArray bytes(3, '\0');
    // Only the year within its century is kept; each field is one plain binary byte.
    bytes[0] = char(date.year() % 100);
    bytes[1] = char(date.month());
    bytes[2] = char(date.day());
    return bytes;
}

QByteArray bandBlock(int lowerMHz, int upperMHz, const QString& modelCode) {
    const QByteArray limits =
        Frames::bigEndian16(uint16_t(lowerMHz * 10)) + Frames::bigEndian16(uint16_t(upperMHz * 10));
    char model = 0x00;
    if (modelCode == QLatin1String("0") || modelCode == QLatin1String("2"))
        model = 'V';
    else if (modelCode == QLatin1String("1") || modelCode == QLatin1String("3"))
        model = 'H';
    return limits + limits + model;
}

namespace {

// The values whose address lies in [start, start + size) placed over `filler`.
QByteArray alignBytes(AlignValues values, uint16_t start, const QByteArray& filler) {
    QByteArray bytes = filler;
    // Fields whose address falls outside the window are skipped, so one table serves both blocks
    // and the single-byte parts.
    for (const AlignFields::Field& field : AlignFields::all())
        if (field.address >= start && field.address < start + filler.size())
            bytes[field.address - start] = char(field.value(values));
    return bytes;
}

bool decodeAlign(const QByteArray& bytes, uint16_t start, AlignValues& values) {
    if (bytes.size() < AlignReadSize)
        return false;
    for (const AlignFields::Field& field : AlignFields::all())
        if (field.address >= start && field.address < start + AlignReadSize)
            field.value(values) = uint8_t(bytes.at(field.address - start));
    return true;
}

} // namespace

QByteArray alignBlock(const AlignValues& v) {
    // A0E3 and A0E5 are 0xFF, A0EF is 0x00.
    QByteArray filler(AlignBlockSize, char(0xFF));
    // Every byte is 0xFF except the last, A0EF, which is 0x00; alignBytes then writes the values
    // over this.
    filler[AlignBlockSize - 1] = 0x00;
    return alignBytes(v, AlignBlockAddress, filler);
}

QByteArray alignBlock2(const AlignValues& v) {
    return alignBytes(v, AlignBlock2Address, QByteArray(AlignBlock2Size, 0x00));
}

bool decodeAlignBlock(const QByteArray& bytes, AlignValues& values) {
    return decodeAlign(bytes, AlignBlockAddress, values);
}

bool decodeAlignBlock2(const QByteArray& bytes, AlignValues& values) {
    return decodeAlign(bytes, AlignBlock2Address, values);
}

QList<AlignPart> alignParts(const AlignValues& v) {
    const auto one = [&v](uint16_t address) {
        return AlignPart{address, alignBytes(v, address, QByteArray(1, 0x00))};
    };
    // 0xA0EE − 0xA0E6 + 1 = 9 bytes: the eight deviations plus the CTCSS wide deviation, written
    // in one go.
    constexpr int DeviationPartSize = int(CtcssWideAddress - DeviationAddress) + 1;
    return {one(HighPowerAddress),
            one(LowPowerAddress),
            {DeviationAddress, alignBytes(v, DeviationAddress, QByteArray(DeviationPartSize, 0))},
            one(CtcssNarrowAddress),
            one(DcsWideAddress),
            one(DcsNarrowAddress)};
}

std::optional<QString> bandTextOfIdent(const QByteArray& ident) {
    constexpr int LimitsEnd = Frames::IdentUpperLimitByte + 2;
    constexpr uint8_t HighestLimitByte = 0x20;
    // Only the high byte of each limit is checked, so limits run up to 0x20FF tenths.
    if (ident.size() < LimitsEnd || byteAt(ident, Frames::IdentLowerLimitByte) > HighestLimitByte ||
        byteAt(ident, Frames::IdentUpperLimitByte) > HighestLimitByte)
        return std::nullopt;
    // Tenths of a MHz to whole MHz, halves to even.
    const auto wholeMHz = [](qint64 tenths) { return roundHalfEven(tenths, 10); };
    return QStringLiteral("%1-%2MHz")
        .arg(wholeMHz(Frames::fromBigEndian16(ident, Frames::IdentLowerLimitByte)))
        .arg(wholeMHz(Frames::fromBigEndian16(ident, Frames::IdentUpperLimitByte)));
}

bool holdsOnly16(const QByteArray& identReply, const QByteArray& probe) {
    // The probe byte at index CapacityProbeSize is compared with the ident's capacity byte. A
    // probe or ident too short to hold its byte gives false.
    return probe.size() > CapacityProbeSize && identReply.size() > Frames::IdentCapacityByte &&
           probe.at(CapacityProbeSize) == identReply.at(Frames::IdentCapacityByte);
}

} // namespace MemoryImage

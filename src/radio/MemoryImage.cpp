#include "MemoryImage.h"

#include "Frames.h"
#include "codeplug/ChannelCells.h"
#include "codeplug/ChannelTable.h"
#include "codeplug/FrequencyText.h"
#include "codeplug/ToneList.h"

namespace {

constexpr uint8_t bit(int n) { return uint8_t(1u << n); }

// Type byte bits 1..0: the tone kind.
constexpr uint8_t KindMask = 0x03;
constexpr uint8_t KindNone = 0x03;
constexpr uint8_t KindCtcss = 0x02;
constexpr uint8_t KindDcsNormal = 0x01;
constexpr uint8_t KindDcsInverted = 0x00;

// Flag bits of the receive tone's type byte (b4) and the transmit tone's type byte (b9).
constexpr uint8_t ScramblerOff = bit(2); // b4
constexpr uint8_t Wide = bit(3);         // b4
constexpr uint8_t CompanderOff = bit(4); // b4
constexpr uint8_t HighPower = bit(3);    // b9
constexpr uint8_t UsedChannel = bit(4);  // b9, cleared on every used channel

constexpr qint64 UnitsPer100kHz = 10000;

uint8_t byteAt(const QByteArray& bytes, int i) { return uint8_t(bytes.at(i)); }

} // namespace

namespace MemoryImage {

uint16_t channelAddress(int channel) {
    for (const ChannelBlock& block : ChannelBlocks) {
        if (channel >= block.firstChannel && channel <= block.lastChannel)
            return uint16_t(block.address + RecordSize * (channel - block.firstChannel));
    }
    return 0;
}

std::optional<QByteArray> FreqCode(const QString& frequencyText) {
    const std::optional<qint64> units = FrequencyText::parseUnits(frequencyText);
    if (!units || *units >= 65536 * UnitsPer100kHz)
        return std::nullopt;
    const qint64 steps = *units / UnitsPer100kHz;
    const qint64 rest = *units % UnitsPer100kHz; // the part below 100 kHz, 0..9999
    QByteArray code = Frames::bigEndian16(uint16_t(steps));
    if (*units % FrequencyText::Step5kHz == 0) {
        code += char(0x80 + rest / FrequencyText::Step5kHz);
    } else {
        // Nearest number of 6.25 kHz steps, halves to even.
        qint64 fine = rest / FrequencyText::Step6_25kHz;
        const qint64 twiceRemainder = 2 * (rest % FrequencyText::Step6_25kHz);
        if (twiceRemainder > FrequencyText::Step6_25kHz ||
            (twiceRemainder == FrequencyText::Step6_25kHz && fine % 2 != 0))
            ++fine;
        code += char(fine);
    }
    return code;
}

QString decodeFreqCode(const QByteArray& code) {
    const qint64 steps = Frames::fromBigEndian16(code, 0);
    const uint8_t fine = byteAt(code, 2);
    const qint64 k = fine & 0x1F;
    const qint64 fineUnits =
        (fine & 0x80) ? k * FrequencyText::Step5kHz : k * FrequencyText::Step6_25kHz;
    return FrequencyText::format(steps * UnitsPer100kHz + fineUnits);
}

std::array<uint8_t, 2> ToneCode(const QString& toneText) {
    const int i = std::max(0, ToneList::indexOf(toneText));
    uint8_t code = 0xFF;
    uint8_t type = 0xFF;
    if (i >= ToneList::FirstDcsInverted) {
        code = uint8_t(i - (ToneList::FirstDcsInverted - 1));
        type &= ~uint8_t(0x03);
    } else if (i >= ToneList::FirstDcsNormal) {
        code = uint8_t(i - (ToneList::FirstDcsNormal - 1));
        type &= ~uint8_t(0x02);
    } else if (i >= ToneList::FirstCtcss) {
        code = uint8_t(i);
        type &= ~uint8_t(0x01);
    }
    return {code, type};
}

int decodeToneCode(uint8_t code, uint8_t type) {
    switch (type & KindMask) {
    case KindCtcss:
        return code < ToneList::FirstDcsNormal ? code : 0;
    case KindDcsNormal:
        return code <= ToneList::DcsCodeCount ? code + ToneList::FirstDcsNormal - 1 : 0;
    case KindDcsInverted:
        return code <= ToneList::DcsCodeCount ? code + ToneList::FirstDcsInverted - 1 : 0;
    case KindNone:
    default:
        return 0;
    }
}

QByteArray ChannelRecord(const QStringList& cells) {
    QByteArray record(RecordSize, char(0xFF));
    const auto cellText = [&](int column) { return cells.value(column - 1); };
    const std::optional<QByteArray> rx = FreqCode(cellText(ColRxFrequency));
    if (!rx)
        return record;
    record.replace(0, 3, *rx);
    const auto rxTone = ToneCode(cellText(ColDecodeTone));
    uint8_t b4 = rxTone[1];
    if (const std::optional<QByteArray> tx = FreqCode(cellText(ColTxFrequency)))
        record.replace(5, 3, *tx);
    const auto txTone = ToneCode(cellText(ColEncodeTone));
    uint8_t b9 = txTone[1] & ~UsedChannel;
    if (cellText(ColTxPower) == ChannelCells::Low)
        b9 &= ~HighPower;
    if (cellText(ColBandwidth) == ChannelCells::Narrow)
        b4 &= ~Wide;
    if (cellText(ColOption) == ChannelCells::Compand)
        b4 &= ~CompanderOff;
    else if (cellText(ColOption) == ChannelCells::Scramble)
        b4 &= ~ScramblerOff;
    record[3] = char(rxTone[0]);
    record[4] = char(b4);
    record[8] = char(txTone[0]);
    record[9] = char(b9);
    return record;
}

QStringList decodeChannelRecord(const QByteArray& record) {
    QStringList cells(ChannelTable::LastDataColumn, QString());
    if (record.size() < RecordSize || byteAt(record, 0) >= EmptyMark)
        return cells;
    const uint8_t b4 = byteAt(record, 4);
    const uint8_t b9 = byteAt(record, 9);
    cells[ColRxFrequency - 1] = decodeFreqCode(record.mid(0, 3));
    cells[ColDecodeTone - 1] = ToneList::text(decodeToneCode(byteAt(record, 3), b4));
    if (byteAt(record, 5) < EmptyMark)
        cells[ColTxFrequency - 1] = decodeFreqCode(record.mid(5, 3));
    cells[ColEncodeTone - 1] = ToneList::text(decodeToneCode(byteAt(record, 8), b9));
    cells[ColTxPower - 1] = (b9 & HighPower) ? ChannelCells::High : ChannelCells::Low;
    cells[ColBandwidth - 1] = (b4 & Wide) ? ChannelCells::Wide : ChannelCells::Narrow;
    QString option = ChannelCells::Off;
    if (!(b4 & CompanderOff))
        option = ChannelCells::Compand;
    if (!(b4 & ScramblerOff))
        option = ChannelCells::Scramble;
    cells[ColOption - 1] = option;
    return cells;
}

QByteArray OptionBlock(const FeatureSettings& f) {
    QByteArray bytes(OptionBlockSize, '\0');
    const int voice = f.index(Feature::Voice);
    bytes[0] = char(0x5A);
    bytes[1] = char(0x04 + 8 * f.index(Feature::BatterySave));
    bytes[3] = char(f.index(Feature::Squelch));
    bytes[4] = char(f.index(Feature::TimeOutTimer) + (voice == 2 ? 0x40 : 16 * voice));
    bytes[7] = char(f.index(Feature::SideButton3) == 0 ? 0x00 : 0xFF);
    bytes[10] = char(f.index(Feature::VoiceLevel));
    return bytes;
}

FeatureSettings decodeOptionBlock(const QByteArray& bytes, const FeatureSettings& current) {
    if (bytes.size() < OptionReadSize)
        return current;
    // bytes[i] holds address A0A1 + i.
    const auto at = [&](uint16_t address) { return byteAt(bytes, address - OptionReadAddress); };
    // setIndex refuses a value that names no item, leaving that setting as it was.
    FeatureSettings s = current;
    s.setIndex(Feature::BatterySave, (at(0xA0A1) >> 3) & 1);
    s.setIndex(Feature::Squelch, at(0xA0A3) & 0x0F);
    s.setIndex(Feature::TimeOutTimer, at(0xA0A4) & 0x07);
    const int v = (at(0xA0A4) >> 4) & 0x07;
    s.setIndex(Feature::Voice, v == 4 ? 2 : v);
    s.setIndex(Feature::SideButton3, at(0xA0A7) & 1);
    s.setIndex(Feature::VoiceLevel, at(0xA0AA) & 0x03);
    return s;
}

QByteArray PresetBlock() {
    return QByteArray::fromHex("1F1F400006883008"
                               "06D0861716800000");
}

QByteArray WriteDate(const QDate& date) {
    QByteArray bytes(3, '\0');
    bytes[0] = char(date.year() % 100);
    bytes[1] = char(date.month());
    bytes[2] = char(date.day());
    return bytes;
}

QByteArray BandBlock(int lowerMHz, int upperMHz, const QString& modelCode) {
    const QByteArray limits =
        Frames::bigEndian16(uint16_t(lowerMHz * 10)) + Frames::bigEndian16(uint16_t(upperMHz * 10));
    char model = 0x00;
    if (modelCode == QLatin1String("0") || modelCode == QLatin1String("2"))
        model = 'V';
    else if (modelCode == QLatin1String("1") || modelCode == QLatin1String("3"))
        model = 'H';
    return limits + limits + model;
}

QByteArray AlignBlock(const AlignValues& v) {
    QByteArray bytes;
    bytes += char(v.txt1);
    bytes += char(v.txt2);
    bytes += char(v.txt3);
    bytes += char(0xFF);
    bytes += char(v.txt4);
    bytes += char(0xFF);
    for (uint8_t m : v.mod)
        bytes += char(m);
    bytes += char(v.txt9);
    bytes += char(0x00);
    return bytes;
}

QByteArray AlignBlock2(const AlignValues& v) {
    return QByteArray{} + char(v.txt11) + char(0x00) + char(v.txt13) + char(0x00) + char(v.txt15) +
           char(0x00);
}

std::optional<QString> bandTextOfIdent(const QByteArray& ident) {
    if (ident.size() < 5 || byteAt(ident, 1) > 0x20 || byteAt(ident, 3) > 0x20)
        return std::nullopt;
    // Tenths of a MHz to whole MHz, halves to even.
    const auto wholeMHz = [](int tenths) {
        int mhz = tenths / 10;
        const int rest = tenths % 10;
        if (rest > 5 || (rest == 5 && mhz % 2 != 0))
            ++mhz;
        return mhz;
    };
    return QStringLiteral("%1-%2MHz")
        .arg(wholeMHz(Frames::fromBigEndian16(ident, 1)))
        .arg(wholeMHz(Frames::fromBigEndian16(ident, 3)));
}

bool holdsOnly16(const QByteArray& identReply, const QByteArray& probe) {
    return probe.size() > CapacityProbeSize && identReply.size() > Frames::IdentCapacityByte &&
           probe.at(CapacityProbeSize) == identReply.at(Frames::IdentCapacityByte);
}

} // namespace MemoryImage

/*
 * Pins the byte layout of the radio's serial frames and memory image: request frames, channel
 * addresses, frequency and tone codes, ten-byte channel records, the option, service and alignment
 * blocks, and what the ident reply tells about band and capacity. Where both an encoder and a
 * decoder exist, the tests check both directions. The decoding tests also feed in bytes the
 * encoder never produces, which fixes the reader's rules for them. Each test builds its own inputs
 * from hex text, so none depends on another.
 */
#include "radio/MemoryImage.h"
#include "PlanText.h"
#include "codeplug/ToneList.h"
#include "radio/Frames.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Each request is a command byte, a one-byte count and a big-endian two-byte address, and a write
// appends its data. For example, readRequest(5, 0xA6DB) gives 52 05 A6 DB, and the write's count
// 03 is the length of its three data bytes.
TEST(Frames, RequestsAreLaidOutByteForByte) {
    EXPECT_EQ(Frames::entryCode(), QByteArray("TORVEN"));
    EXPECT_EQ(Frames::endCommand(), hex("444F4E45"));
    EXPECT_EQ(Frames::readRequest(10, 0xA000), hex("520AA000"));
    EXPECT_EQ(Frames::readRequest(5, 0xA6DB), hex("5205A6DB"));
    EXPECT_EQ(Frames::writeRequest(0xA0D3, hex("1A0C0C")), hex("5703A0D31A0C0C"));
    EXPECT_EQ(Frames::burnInCommand(), hex("73737862"));
}

// The count travels in one byte, so only 1 to 255 fit. Writing MaxDataBytes bytes gives count FF,
// which makes MaxDataBytes 255. Counts of 0, 256 or below zero give an empty frame, never one with
// a wrapped count.
TEST(Frames, CountsBeyondOneByteGiveNoFrameInsteadOfAWrongOne) {
    const QByteArray most(Frames::MaxDataBytes, 'x');
    EXPECT_EQ(Frames::writeRequest(0xA000, most), hex("57FFA000") + most);
    EXPECT_EQ(Frames::readRequest(255, 0xA000), hex("52FFA000"));
    for (int count : {0, 256, 300, -1})
        EXPECT_TRUE(Frames::readRequest(count, 0xA000).isEmpty()) << count;
    for (int size : {0, 256, 300})
        EXPECT_TRUE(Frames::writeRequest(0xA000, QByteArray(size, 'x')).isEmpty()) << size;
}

// Channels are ten bytes apart, in four pages 0x200 apart: 1-16 from 0xA000, 17-41 from 0xA200,
// 42-66 from 0xA400 and 67-80 from 0xA600. For example, channel 41 is 0xA200 + 24 × 10 = 0xA2F0.
// Anything outside 1 to 80 has no address.
TEST(MemoryImage, ChannelAddresses) {
    const struct {
        int channel;
        uint16_t address;
    } cases[] = {{1, 0xA000},  {16, 0xA096}, {17, 0xA200}, {41, 0xA2F0},
                 {42, 0xA400}, {66, 0xA4F0}, {67, 0xA600}, {80, 0xA682}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryImage::channelAddress(c.channel), c.address) << c.channel;
    for (int channel : {0, 81, -1, 1000})
        EXPECT_EQ(MemoryImage::channelAddress(channel), std::nullopt) << channel;
}

// The first two bytes count 100 kHz steps and the third adds the rest: with bit 7 set, its low
// five bits count 5 kHz steps, otherwise 6.25 kHz steps. For 435.02500, 0x10FE = 4350 steps is
// 435.0 MHz and 0x85 is five 5 kHz steps, 25 kHz; 435.00625 instead takes 0x01, one 6.25 kHz step.
TEST(MemoryImage, FreqCodeExamples) {
    const struct {
        const char* text;
        const char* code;
    } cases[] = {{"435.02500", "10FE85"}, {"435.00625", "10FE01"}, {"146.01250", "05B402"},
                 {"146.52000", "05B984"}, {"100.00000", "03E880"}, {"550.00000", "157C80"},
                 {"435.09375", "10FE0F"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MemoryImage::freqCode(mhz(c.text)), hex(c.code)) << c.text;
        EXPECT_EQ(MemoryImage::decodeFreqCode(hex(c.code)), mhz(c.text)) << c.code;
    }
    // Three bytes hold 100 kHz steps up to 6553.5 MHz and no more.
    EXPECT_EQ(MemoryImage::freqCode(mhz("6553.50000")), hex("FFFF80"));
    // 6553.6 MHz is 65536 steps, one more than two bytes hold, so the writer gives no code.
    EXPECT_EQ(MemoryImage::freqCode(mhz("6553.60000")), std::nullopt);
    // The reader's rule also covers codes the writer never makes.
    EXPECT_EQ(MemoryImage::decodeFreqCode(hex("15FF9F")), mhz("563.25500"));
    // In both codes 0x15FF = 5631 steps is 563.1 MHz. 0x9F has bit 7 set, so 31 × 5 kHz adds 155
    // kHz; 0x7F has it clear, so 31 × 6.25 kHz adds 193.75 kHz.
    EXPECT_EQ(MemoryImage::decodeFreqCode(hex("15FF7F")), mhz("563.29375")); // bits 5-6 ignored
    // A code cut short is no frequency.
    for (const char* shortCode : {"", "10", "10FE"})
        EXPECT_EQ(MemoryImage::decodeFreqCode(hex(shortCode)), std::nullopt) << shortCode;
}

// The second byte picks the kind: 0xFE a CTCSS tone, 0xFD a normal and 0xFC an inverted DCS code,
// with the first byte selecting the entry, so 0x05 is 74.4, D031N or D031I. The table also fixes
// the reader's answers for codes past each list, for code 0x00 and for other type bytes.
TEST(MemoryImage, ToneCodesDecodeByKind) {
    const struct {
        uint8_t code, type;
        const char* text;
    } cases[] = {{0x05, 0xFE, "74.4"}, {0x05, 0xFD, "D031N"}, {0x05, 0xFC, "D031I"},
                 {0x34, 0xFE, "None"}, {0x00, 0xFD, "254.1"}, {0x00, 0xFC, "D754N"},
                 {0xFF, 0xFF, "None"}, {0x00, 0xFE, "None"},  {0x6B, 0xFD, "D754N"},
                 {0x6C, 0xFD, "None"}, {0x6B, 0xFC, "D754I"}, {0x33, 0xE2, "254.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryImage::decodeToneCode(c.code, c.type).text(), c.text)
            << int(c.code) << "/" << int(c.type);
}

// Every ToneList entry must come back with its own index after toneCode then decodeToneCode, so no
// two tones share a code pair.
TEST(MemoryImage, EveryToneRoundTrips) {
    for (int i = 0; i < ToneList::Count; ++i) {
        const auto code = MemoryImage::toneCode(*Tone::fromListIndex(i));
        EXPECT_EQ(MemoryImage::decodeToneCode(code[0], code[1]).listIndex(), i) << i;
    }
    const auto none = MemoryImage::toneCode(Tone());
    EXPECT_EQ(none[0], 0xFF);
    EXPECT_EQ(none[1], 0xFF);
    const auto inverted = MemoryImage::toneCode(*Tone::fromText(u"D023I"));
    EXPECT_EQ(inverted[0], 2);
    EXPECT_EQ(inverted[1], 0xFC);
}

// A record is ten bytes: RX code, two tone bytes, TX code, two tone bytes. Power, bandwidth and
// option share bits with the tone type bytes, so 67.0 appears here as 02 E6, where toneCode alone
// gives type 0xFE. An empty TX cell is FFFFFF and an empty row is all FF, and each record must
// decode back to the same seven cell texts.
TEST(MemoryImage, ChannelRecordsEncodeAndDecode) {
    const struct {
        QStringList cells;
        const char* record;
    } cases[] = {
        {{"435.02500", "None", "435.02500", "None", "High", "25KHz", "Off"},
         "10FE85FFFF10FE85FFEF"},
        {{"146.52000", "67.0", "146.01250", "D023I", "Low", "12.5KHz", "Compand"},
         "05B98402E605B40202E4"},
        {{"146.52000", "D023N", "", "None", "High", "25KHz", "Scramble"}, "05B98402F9FFFFFFFFEF"},
        {{"", "", "", "", "", "", ""}, "FFFFFFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        const Channel channel = channelOf(c.cells);
        EXPECT_EQ(MemoryImage::channelRecord(channel).toHex().toUpper(), QByteArray(c.record));
        EXPECT_EQ(textsOf(MemoryImage::decodeChannelRecord(hex(c.record))), c.cells) << c.record;
    }
}

// A b0 of 0x16 means at least 0x1600 steps, 563.2 MHz, which is beyond the 563.1 MHz plus fine
// part that b0 = 0x15, b1 = 0xFF reaches.
TEST(MemoryImage, RecordReaderRules) {
    // Empty whenever b0 is 0x16 or more, whatever follows.
    EXPECT_EQ(MemoryImage::decodeChannelRecord(hex("16000000000000000000")), Channel());
    // Valid RX with b5 = 0xFF: empty TX cell, the other cells filled.
    const QStringList noTx = textsOf(MemoryImage::decodeChannelRecord(hex("10FE85FFFFFFFFFFFFFF")));
    // Only the TX cell empties; the TX tone bytes, also FF, still read as None, and the all-set
    // flag bits read as High, 25KHz and Off.
    EXPECT_EQ(noTx, QStringList({"435.02500", "None", "", "None", "High", "25KHz", "Off"}));
    // Type byte 0xE3: bits 4, 3 and 2 clear: narrow and scrambled.
    const Channel scrambled = MemoryImage::decodeChannelRecord(hex("10FE85FFE3FFFFFFFFFF"));
    // 0xE3 is 1110 0011, which is 0xFF with bits 4, 3 and 2 cleared; one such byte is enough to
    // give both the narrow bandwidth and the scramble option.
    EXPECT_EQ(ChannelText::cell(scrambled, ColBandwidth), "12.5KHz");
    EXPECT_EQ(ChannelText::cell(scrambled, ColOption), "Scramble");
    // b0 = 0x15, b1 = 0xFF: 563.1 MHz plus the fine part.
    EXPECT_EQ(MemoryImage::decodeChannelRecord(hex("15FF80FFFFFFFFFFFFFF")).rxFrequency,
              mhz("563.10000"));
}

// Sets the six features the option block carries, in the order the test tables list them; every
// other feature keeps its default.
FeatureSettings features(int sql, int bats, int tot, int tone, int bao, int voice) {
    FeatureSettings f;
    f.setIndex(Feature::Squelch, sql);
    f.setIndex(Feature::BatterySave, bats);
    f.setIndex(Feature::TimeOutTimer, tot);
    f.setIndex(Feature::SideButton3, tone);
    f.setIndex(Feature::VoiceLevel, bao);
    f.setIndex(Feature::Voice, voice);
    return f;
}

// The block is 0x5A followed by ten bytes. Indexes are mapped, not always copied: squelch 9 is
// stored as 0x09, but voice index 2 becomes 0x03. The time-out index shares byte 4 with the voice
// level, taking the low nibble: 7 in 0x47.
TEST(MemoryImage, OptionBlockWriterBytes) {
    EXPECT_EQ(MemoryImage::optionBlock(FeatureSettings()), hex("5A0C0002130000FF000001"));
    EXPECT_EQ(MemoryImage::optionBlock(features(9, 0, 7, 0, 3, 2)), hex("5A04000947000000000003"));
    EXPECT_EQ(MemoryImage::optionBlock(features(0, 1, 0, 1, 0, 0)), hex("5A0C0000000000FF000000"));
}

// The reader takes the writer's block without its leading 0x5A and starts from current. A code
// with no matching item leaves that feature as current had it, which is why squelch 5 reappears in
// the last two rows.
TEST(MemoryImage, OptionBlockReaderRules) {
    const FeatureSettings current = features(5, 0, 1, 0, 2, 0);
    const struct {
        const char* bytes; // A0A1..A0AA
        int sql, bats, tot, tone, bao, voice;
    } cases[] = {
        {"0C0002130000FF000001", 2, 1, 3, 1, 1, 1},
        {"04000943000000000003", 9, 0, 3, 0, 3, 2}, // A0A4 0x43: time-out 3, voice 2 ("Off")
        {"FF000F370000FE000000", 5, 1, 7, 0, 0, 0}, // squelch 15 and voice 3 have no item: kept
        {"00000A5000000000000F", 5, 0, 0, 0, 3, 0}, // voice code 5: kept
    };
    for (const auto& c : cases) {
        const FeatureSettings got = MemoryImage::decodeOptionBlock(hex(c.bytes), current);
        EXPECT_TRUE(got == features(c.sql, c.bats, c.tot, c.tone, c.bao, c.voice)) << c.bytes;
    }
    // A0A7 = 0x01 and 0xFF both give side-button index 1.
    EXPECT_EQ(MemoryImage::decodeOptionBlock(hex("00000000000001000000"), current)
                  .index(Feature::SideButton3),
              1);
    EXPECT_EQ(MemoryImage::decodeOptionBlock(hex("000000000000FF000000"), current)
                  .index(Feature::SideButton3),
              1);
}

// writeDate stores year minus 2000, month and day as one byte each, so 2026-12-12 is 1A 0C 0C.
// bandBlock writes the lower and upper limit in 100 kHz steps (400 MHz as 0x0FA0, 470 MHz as
// 0x125C), the pair twice, then one byte chosen by the text argument. alignBlock spreads the
// values over sixteen bytes, with FF after highPower and after lowPower and a trailing 00;
// alignBlock2 follows each of the last three deviations with 00.
TEST(MemoryImage, ServiceBlocks) {
    EXPECT_EQ(MemoryImage::presetBlock(), hex("1F1F40000688300806D0861716800000"));
    EXPECT_EQ(MemoryImage::writeDate(QDate(2026, 12, 12)), hex("1A0C0C"));
    EXPECT_EQ(MemoryImage::writeDate(QDate(2000, 1, 31)), hex("00011F"));
    EXPECT_EQ(MemoryImage::bandBlock(400, 470, "0"), hex("0FA0125C0FA0125C56"));
    EXPECT_EQ(MemoryImage::bandBlock(136, 174, "3"), hex("055006CC055006CC48"));
    EXPECT_EQ(MemoryImage::bandBlock(400, 470, "2").right(1), hex("56"));
    EXPECT_EQ(MemoryImage::bandBlock(400, 470, "7").right(1), hex("00"));
    MemoryImage::AlignValues v;
    v.txFrequency = 200;
    v.batteryLow = 119;
    v.highPower = 110;
    v.lowPower = 40;
    v.deviation = {255, 240, 220, 210, 190, 180, 170, 160};
    v.ctcssWideDeviation = 9;
    v.ctcssNarrowDeviation = 11;
    v.dcsWideDeviation = 13;
    v.dcsNarrowDeviation = 15;
    EXPECT_EQ(MemoryImage::alignBlock(v), hex("C8776EFF28FFFFF0DCD2BEB4AAA00900"));
    EXPECT_EQ(MemoryImage::alignBlock2(v), hex("0B000D000F00"));
}

// The reader takes the offsets the writer fills and skips the filler, so bytes 3, 5 and 15 of the
// first block and the odd bytes after 0x0F in the second never reach v. Written back, bytes 3 and
// 5 become FF and byte 15 becomes 00.
TEST(MemoryImage, AlignmentReadOutAndPartialWrites) {
    // A0E0..A0EF and A0F0..A0FF as the radio sends them, every byte different.
    const QByteArray first = hex("C8776E0128020102030405060708090A");
    const QByteArray second = hex("0BF10DF30FF5F6F7F8F9FAFBFCFDFEFF");
    MemoryImage::AlignValues v;
    ASSERT_TRUE(MemoryImage::decodeAlignBlock(first, v));
    ASSERT_TRUE(MemoryImage::decodeAlignBlock2(second, v));
    EXPECT_EQ(v.txFrequency, 0xC8);
    EXPECT_EQ(v.batteryLow, 0x77);
    EXPECT_EQ(v.highPower, 0x6E);
    EXPECT_EQ(v.lowPower, 0x28);
    EXPECT_EQ(v.deviation, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(v.ctcssWideDeviation, 0x09);
    EXPECT_EQ(v.ctcssNarrowDeviation, 0x0B);
    EXPECT_EQ(v.dcsWideDeviation, 0x0D);
    EXPECT_EQ(v.dcsNarrowDeviation, 0x0F);
    // What the write puts at A0E0 reads back as the same values.
    EXPECT_EQ(MemoryImage::alignBlock(v), hex("C8776EFF28FF01020304050607080900"));

    // Too short a block changes nothing.
    MemoryImage::AlignValues untouched;
    // A first block shorter than sixteen bytes, or an empty second block, makes the decoder return
    // false and leaves the checked fields at their zero defaults.
    EXPECT_FALSE(MemoryImage::decodeAlignBlock(first.left(15), untouched));
    EXPECT_FALSE(MemoryImage::decodeAlignBlock2(QByteArray(), untouched));
    EXPECT_EQ(untouched.highPower, 0);
    EXPECT_EQ(untouched.ctcssNarrowDeviation, 0);

    const struct {
        uint16_t address;
        const char* data;
    } parts[] = {{0xA0E2, "6E"}, {0xA0E4, "28"}, {0xA0E6, "010203040506070809"},
                 {0xA0F0, "0B"}, {0xA0F2, "0D"}, {0xA0F4, "0F"}};
    // alignParts writes only value bytes: six writes that skip A0E0, A0E1 and the filler. The
    // eight deviations and the wide CTCSS deviation go together as nine bytes from A0E6.
    const QList<MemoryImage::AlignPart> written = MemoryImage::alignParts(v);
    ASSERT_EQ(written.size(), std::size(parts));
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_EQ(written.at(i).address, parts[i].address) << i;
        EXPECT_EQ(written.at(i).data, hex(parts[i].data)) << i;
    }
}

// The ident byte 0x06 is followed by the lower and upper limit in 100 kHz steps, each shown in
// whole MHz with halves to even: 0x0FA5 = 4005 gives 400 and 0x0FAF = 4015 gives 402. The limits
// aren't checked for order (819-470 passes), but 0x2100, 844.8 MHz, in either place, or FFFF,
// gives no band.
TEST(MemoryImage, BandFromIdentReply) {
    const struct {
        const char* limits;
        const char* band;
    } cases[] = {{"0FA0125C", "400-470MHz"}, {"055006CC", "136-174MHz"},
                 {"0DAC0FA0", "350-400MHz"}, {"0FA5125C", "400-470MHz"}, // 400.5: to even
                 {"0FAF125C", "402-470MHz"}, {"2000125C", "819-470MHz"}};
    for (const auto& c : cases) {
        const QByteArray ident = hex("06") + hex(c.limits) + QByteArray(14, '\0');
        EXPECT_EQ(MemoryImage::bandTextOfIdent(ident), QString(c.band)) << c.limits;
    }
    for (const char* limits : {"21000FA0", "0FA02100", "FFFFFFFF"}) {
        const QByteArray ident = hex("06") + hex(limits) + QByteArray(14, '\0');
        EXPECT_EQ(MemoryImage::bandTextOfIdent(ident), std::nullopt) << limits;
    }
}

TEST(MemoryImage, CapacityProbeComparesWithTheIdentMark) {
    // Byte 5 of the ident is the mark 0x50. The probe reply counts as holding only 16 when its
    // byte 5 matches that mark, and a reply too short to have a byte 5 never does.
    const QByteArray ident = hex("060FA0125C") + char(0x50) + hex("65") + QByteArray(12, '\0');
    EXPECT_TRUE(MemoryImage::holdsOnly16(ident, hex("06FFFFFFFF50")));
    EXPECT_FALSE(MemoryImage::holdsOnly16(ident, hex("06FFFFFFFFAF")));
    EXPECT_FALSE(MemoryImage::holdsOnly16(ident, hex("06FFFF")));
}

} // namespace

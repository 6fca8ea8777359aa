#pragma once

#include "codeplug/ChannelTable.h"
#include "codeplug/OptionalFeatures.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The radio's memory as the program sees it: where things are, and how the channel records,
// the frequencies, the tones and the optional-feature bytes are encoded. Pure functions.
namespace MemoryImage {

// Address map.
constexpr uint16_t OptionBlockAddress = 0xA0A0;
constexpr uint16_t OptionReadAddress = 0xA0A1; // the reader takes A0A1..A0AA
constexpr int OptionBlockSize = 11;
constexpr int OptionReadSize = 10;
constexpr uint16_t PresetBlockAddress = 0xA0B0;
constexpr uint16_t InitDateAddress = 0xA0D0;
constexpr uint16_t WriteDateAddress = 0xA0D3;
constexpr uint16_t BandBlockAddress = 0xA0D7;
constexpr uint16_t AlignBlockAddress = 0xA0E0;
constexpr uint16_t AlignBlock2Address = 0xA0F0;
constexpr uint16_t CapacityProbeAddress = 0xA6DB;
constexpr int CapacityProbeSize = 5;
constexpr int RecordSize = 10;

// A channel record's bytes: where each field begins.
constexpr int RxFrequencyByte = 0; // freqCode, 3 bytes
constexpr int RxToneCodeByte = 3;
constexpr int RxTypeByte = 4;      // receive tone kind; scrambler, bandwidth and compander flags
constexpr int TxFrequencyByte = 5; // freqCode, 3 bytes
constexpr int TxToneCodeByte = 8;
constexpr int TxTypeByte = 9; // transmit tone kind; power and used-channel flags
constexpr int FreqCodeSize = 3;

// The four blocks of channel records: first channel, last channel, first address.
struct ChannelBlock {
    int firstChannel;
    int lastChannel;
    uint16_t address;
};
constexpr std::array<ChannelBlock, 4> ChannelBlocks = {{
    {1, 16, 0xA000},
    {17, 41, 0xA200},
    {42, 66, 0xA400},
    {67, 80, 0xA600},
}};

// Address of channel n (1..80); nothing for any other number.
std::optional<uint16_t> channelAddress(int channel);

// A FreqCode holds a valid frequency only while its first byte is below this.
constexpr uint8_t EmptyMark = 0x16;

// FreqCode: 3 bytes for a frequency; nothing for a frequency of 6553.6 MHz or more, which
// three bytes cannot hold.
std::optional<QByteArray> freqCode(Frequency frequency);
// The frequency of a freqCode (its first byte should be below EmptyMark); nothing for a code
// shorter than FreqCodeSize.
std::optional<Frequency> decodeFreqCode(const QByteArray& code);

// ToneCode: (code byte, type byte) for a tone.
std::array<uint8_t, 2> toneCode(Tone tone);
// The tone of a (code byte, type byte) pair; no tone for a pair that names none.
Tone decodeToneCode(uint8_t code, uint8_t type);

// ChannelRecord: 10 bytes for a channel. A channel without a receive frequency the record can
// hold is ten 0xFF bytes. A cell without a value stores the column's default: no tone, high
// power, wide, no voice option.
QByteArray channelRecord(const Channel& channel);
// A channel as the writer stores it: its record, or the column (ColRxFrequency or
// ColTxFrequency) whose cell is not a frequency a record can hold. An empty transmit frequency
// is stored as empty; an unused channel is stored empty whatever its other cells hold.
struct EncodedChannel {
    QByteArray record;    // RecordSize bytes when encoded
    int failedColumn = 0; // 0 when encoded
    bool ok() const { return failedColumn == 0; }
};
EncodedChannel encodeChannel(const Channel& channel);
// The channel of a record; an empty channel for an empty record.
Channel decodeChannelRecord(const QByteArray& record);

// OptionBlock: the 11 bytes A0A0..A0AA for the six settings.
QByteArray optionBlock(const FeatureSettings& features);
// The settings held by the 10 bytes A0A1..A0AA. A value that names no item of its list keeps
// that setting as it is in `current`; such settings are added to `notTaken` when given.
FeatureSettings decodeOptionBlock(const QByteArray& bytes, const FeatureSettings& current,
                                  QList<Feature>* notTaken = nullptr);

// PresetBlock: the 16 constant bytes at A0B0.
QByteArray presetBlock();

// WriteDate / InitDate: year within the century, month, day; binary.
QByteArray writeDate(const QDate& date);
inline QByteArray initDate(const QDate& date) { return writeDate(date); }

// BandBlock: the limits in 100 kHz steps twice, then the model letter chosen by the settings'
// model code ("0"/"2": "V", "1"/"3": "H", else 0x00).
QByteArray bandBlock(int lowerMHz, int upperMHz, const QString& modelCode);

// The sixteen alignment values, one byte each (AlignFields describes them).
struct AlignValues {
    uint8_t txFrequency = 0, batteryLow = 0, highPower = 0, lowPower = 0;
    std::array<uint8_t, 8> deviation{}; // deviation points 1 (low end of the band) .. 8 (high end)
    uint8_t ctcssWideDeviation = 0, ctcssNarrowDeviation = 0;
    uint8_t dcsWideDeviation = 0, dcsNarrowDeviation = 0;
};
// Where each alignment value lives. The deviation points 1..8 follow each other from
// DeviationAddress on, and the CTCSS wide deviation comes right after them.
constexpr uint16_t TxFrequencyValueAddress = 0xA0E0; // txFrequency
constexpr uint16_t BatteryLowAddress = 0xA0E1;       // batteryLow
constexpr uint16_t HighPowerAddress = 0xA0E2;        // highPower
constexpr uint16_t LowPowerAddress = 0xA0E4;         // lowPower
constexpr uint16_t DeviationAddress = 0xA0E6;        // deviation[0..7]
constexpr int DeviationPoints = 8;
constexpr uint16_t CtcssWideAddress = 0xA0EE;   // ctcssWideDeviation
constexpr uint16_t CtcssNarrowAddress = 0xA0F0; // ctcssNarrowDeviation
constexpr uint16_t DcsWideAddress = 0xA0F2;     // dcsWideDeviation
constexpr uint16_t DcsNarrowAddress = 0xA0F4;   // dcsNarrowDeviation
constexpr int AlignBlockSize = 16;
constexpr int AlignBlock2Size = 6;

// alignBlock, first part (16 bytes at A0E0) and second part (6 bytes at A0F0); the bytes
// between the values are 0xFF (A0E3, A0E5) and 0x00 (A0EF, A0F1, A0F3, A0F5).
QByteArray alignBlock(const AlignValues& values);
QByteArray alignBlock2(const AlignValues& values);

// The alignment values are read out as two blocks of AlignReadSize bytes, from
// AlignBlockAddress and from AlignBlock2Address.
constexpr int AlignReadSize = 16;
// Takes the values of the first block (from the transmit-frequency value to the CTCSS wide
// deviation) from `bytes`, the memory from A0E0 upward, into `values`; false, changing nothing,
// when fewer than AlignReadSize bytes are given.
bool decodeAlignBlock(const QByteArray& bytes, AlignValues& values);
// The same for the second block (the CTCSS narrow and both DCS deviations) from the memory at
// A0F0 upward.
bool decodeAlignBlock2(const QByteArray& bytes, AlignValues& values);

// One write of some alignment values without their neighbours: data from an address upward.
struct AlignPart {
    uint16_t address;
    QByteArray data;
};
// The fourteen values an alignment changes, as six writes: high power, low power, the eight
// deviations with the CTCSS wide deviation, then the CTCSS narrow, DCS wide and DCS narrow
// deviations. The transmit-frequency value, the battery-low level and the bytes between the
// values are left alone.
constexpr int AlignPartCount = 6;
QList<AlignPart> alignParts(const AlignValues& values);

// The band text an IdentReply names ("400-470MHz"), or nothing when its limit bytes are out
// of range (b1 or b3 above 0x20).
std::optional<QString> bandTextOfIdent(const QByteArray& identReply);

// True when the radio holds only channels 1..16: the CapacityProbe's last byte equals the
// IdentReply's capacity mark.
bool holdsOnly16(const QByteArray& identReply, const QByteArray& probe);

} // namespace MemoryImage

/*
 * Tests the radio write path against a simulated radio: they build a channel table and band
 * settings, turn them into write requests, send those over the link and check the bytes that reach
 * the radio's memory. `WriteOperation::requests` either plans a list of `Request` or returns a
 * `Refusal` that names bad cells and an unusable band; only a plan can be passed to
 * `WriteOperation::write`. That call reports an outcome and progress through a callback. The
 * fixture's `source` and `progress` carry state from `SetUp` through the helpers into each test,
 * and `BurnIn::run` is checked on the same link.
 */
#include "radio/WriteOperation.h"
#include "LinkStatusPrinter.h"
#include "PlanText.h"
#include "SimulatedRadio.h"
#include "codeplug/ChannelTable.h"
#include "radio/BurnIn.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"

namespace {

using Outcome = RadioOutcome;
using WriteOperation::Refusal;
using WriteOperation::Request;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A write request frame as it goes on the wire: "W", count, address, data.
QByteArray writeFrame(const char* addressHex, const char* dataHex) {
    const QByteArray data = hex(dataHex);
    return QByteArray(1, 'W') + char(data.size()) + hex(addressHex) + data;
}

// The seven data cells of a row: RX, Dec tone, TX, Enc tone, power, bandwidth, option.
using Cells = std::array<const char*, 7>;

// Each column reads `cells[column - 1]`, the same column-to-index mapping the refusal test uses to
// find the expected cell text.
void putRow(ChannelTable& table, int row, const Cells& cells) {
    for (int column = ChannelTable::FirstDataColumn; column <= ChannelTable::LastDataColumn;
         ++column)
        setCellText(table, row, column, QString::fromUtf8(cells[column - 1]));
}

// The design alignment values of the write dialog.
MemoryImage::AlignValues designAlignValues() {
    MemoryImage::AlignValues v;
    v.txFrequency = 200;
    v.batteryLow = 119;
    v.highPower = 110;
    v.lowPower = 40;
    v.deviation = {255, 240, 220, 210, 190, 180, 170, 160};
    v.ctcssWideDeviation = 35;
    v.ctcssNarrowDeviation = 50;
    v.dcsWideDeviation = 80;
    v.dcsNarrowDeviation = 40;
    return v;
}

class WriteOperationTest : public SimulatedRadio {
protected:
    void SetUp() override {
        SimulatedRadio::SetUp();
        // `source` defaults to a band with parseable limits and a model code, so tests that only
        // fill rows get a plan rather than a refusal.
        SimSettings fast;
        fast.baudRate = 0;
        radio.configure(fast);
        source.bandText = "400-470MHz";
        source.modelCode = "0";
        source.date = QDate(2026, 12, 12);
    }

    QList<Request> requestsOf(const WriteOperation::Source& s) {
        // A refusal is a test failure here, but an empty list is still returned so the calling
        // test can go on and report its own expectations.
        auto planned = WriteOperation::requests(s);
        EXPECT_TRUE(std::holds_alternative<QList<Request>>(planned));
        if (!std::holds_alternative<QList<Request>>(planned))
            return {};
        return std::get<QList<Request>>(planned);
    }

    // Writes `source` and returns the write frames the radio received, in order.
    QList<QByteArray> writeAndCollect(Outcome expected = Outcome::Success) {
        // Earlier frames and progress values are cleared first, so the collected list holds only
        // this write.
        const QList<Request> list = requestsOf(source);
        radio.clearReceivedFrames();
        progress.clear();
        const WriteOperation::Result result =
            WriteOperation::write(*link, list, [this](int value) { progress << value; });
        EXPECT_EQ(result.outcome, expected);
        if (expected == Outcome::Success) {
            // A successful write is expected to have sent at least the request count plus two
            // frames, with the end command last. The wait and both checks are skipped for
            // failures.
            EXPECT_TRUE(waitForFrames(int(list.size()) + 2));
            EXPECT_EQ(radio.receivedFrames().constLast(), Frames::endCommand());
        }
        QList<QByteArray> writes;
        for (const QByteArray& frame : radio.receivedFrames())
            if (frame.startsWith('W'))
                writes << frame;
        return writes;
    }

    // The address is the big-endian 16-bit value at offset 2, after the 'W' and the count byte. An
    // empty array comes back when no frame has that address.
    static QByteArray frameAt(const QList<QByteArray>& frames, uint16_t address) {
        for (const QByteArray& frame : frames)
            if (Frames::fromBigEndian16(frame, 2) == address)
                return frame;
        return {};
    }

    WriteOperation::Source source;
    QList<int> progress;
};

TEST_F(WriteOperationTest, RowFiveOfTheExampleOnTheWire) {
    putRow(source.channels, 5, {"145.12500", "None", "", "None", "High", "25KHz", "Off"});
    // Records are 10 bytes each, so channel 5 starts at (5 - 1) * 10 = 40, that is 0xA028. That
    // address lies 8 bytes into the 0xA020 frame, which holds 8 of the record's bytes; the last 2
    // begin the 0xA030 frame.
    const QList<QByteArray> frames = writeAndCollect();
    // Channel 5 takes offsets 40..49 of the first group: the end of the third frame and the
    // start of the fourth.
    EXPECT_EQ(frameAt(frames, 0xA020), writeFrame("A020", "FFFFFFFFFFFFFFFF05AB85FFFFFFFFFF"));
    EXPECT_EQ(frameAt(frames, 0xA030), writeFrame("A030", "FFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
    // Reading the simulated memory confirms that the two partial frames put the record back
    // together at 0xA028.
    EXPECT_EQ(radio.memory().mid(0xA028, 10), hex("05AB85FFFFFFFFFFFFEF"));
}

TEST_F(WriteOperationTest, ChannelRecordsOnTheWire) {
    struct Case {
        Cells cells;
        const char* record;
    };
    const Case cases[] = {
        // 6.25 kHz and 5 kHz rasters
        {{"435.01250", "None", "", "None", "High", "25KHz", "Off"}, "10FE02FFFFFFFFFFFFEF"},
        {{"435.02500", "None", "", "None", "High", "25KHz", "Off"}, "10FE85FFFFFFFFFFFFEF"},
        // inverted DCS tone: code 2, both kind bits cleared
        {{"145.12500", "D023I", "", "None", "High", "25KHz", "Off"}, "05AB8502FCFFFFFFFFEF"},
        {{"145.12500", "None", "", "D023I", "High", "25KHz", "Off"}, "05AB85FFFFFFFFFF02EC"},
        // low power, narrow, scramble
        {{"145.12500", "None", "", "None", "Low", "12.5KHz", "Scramble"}, "05AB85FFF3FFFFFFFFE7"},
        {{"145.12500", "None", "", "None", "High", "25KHz", "Compand"}, "05AB85FFEFFFFFFFFFEF"},
        // a tone not in the list is written as None; a TX frequency fills bytes 5..7
        {{"145.12500", "Q99", "146.00000", "67.0", "High", "25KHz", "Off"}, "05AB85FFFF05B48002EE"},
    };
    // Each case starts from an empty table and uses row 1, so the record is always the first 10
    // data bytes of the 0xA000 frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0] + std::string(" ") + c.cells[1] + " " + c.cells[6]);
        source.channels = ChannelTable();
        putRow(source.channels, 1, c.cells);
        const QList<QByteArray> frames = writeAndCollect();
        ASSERT_FALSE(frames.isEmpty());
        EXPECT_EQ(frames.first().left(4), hex("5710A000"));
        EXPECT_EQ(frames.first().mid(4, 10), hex(c.record));
    }
}

TEST_F(WriteOperationTest, OnlyRowOneFilledStillSendsEveryChannelFrame) {
    putRow(source.channels, 1, {"145.12500", "None", "", "None", "High", "25KHz", "Off"});
    // Empty rows still produce frames, so the address list below does not depend on how many rows
    // are filled.
    const QList<QByteArray> frames = writeAndCollect();
    QList<uint16_t> addresses;
    for (const QByteArray& frame : frames)
        addresses << Frames::fromBigEndian16(frame, 2);
    QList<uint16_t> expected;
    // The four groups give 10 + 16 + 16 + 9 = 51 channel frames, each 16 bytes apart. The four
    // settings frames that follow make 55 in all.
    for (const auto& [start, count] : {std::pair{0xA000, 10}, std::pair{0xA200, 16},
                                       std::pair{0xA400, 16}, std::pair{0xA600, 9}})
        for (int k = 0; k < count; ++k)
            expected << uint16_t(start + 16 * k);
    expected << 0xA0A0 << 0xA0D3 << 0xA0B0 << 0xA0D7;
    EXPECT_EQ(addresses, expected);

    EXPECT_EQ(frames.at(0), writeFrame("A000", "05AB85FFFFFFFFFFFFEFFFFFFFFFFFFF"));
    // The bytes after the last record of a group are 0x00.
    EXPECT_EQ(frameAt(frames, 0xA2F0), writeFrame("A2F0", "FFFFFFFFFFFFFFFFFFFF000000000000"));
    EXPECT_EQ(frameAt(frames, 0xA4F0), writeFrame("A4F0", "FFFFFFFFFFFFFFFFFFFF000000000000"));
    EXPECT_EQ(frameAt(frames, 0xA680), writeFrame("A680", "FFFFFFFFFFFFFFFFFFFFFFFF00000000"));
    EXPECT_EQ(frameAt(frames, 0xA0D3), writeFrame("A0D3", "1A0C0C"));
    EXPECT_EQ(frameAt(frames, 0xA0B0), writeFrame("A0B0", "1F1F40000688300806D0861716800000"));

    // Progress runs 1 to 53 and ends with `ProgressMaximum`, one value fewer than the 55 write
    // frames.
    QList<int> rising;
    for (int value = 1; value <= 53; ++value)
        rising << value;
    EXPECT_EQ(progress, rising << WriteOperation::ProgressMaximum);
}

TEST_F(WriteOperationTest, InitialisingWriteAddsTheDateAndTheAlignmentValues) {
    source.initialise = true;
    source.align = designAlignValues();
    const QList<QByteArray> frames = writeAndCollect();
    // Initialising adds three frames to the usual four settings frames: a second copy of the date
    // at 0xA0D0 and the two alignment frames at 0xA0E0 and 0xA0F0.
    ASSERT_EQ(frames.size(), 51 + 7);
    const QList<QByteArray> last = frames.mid(51);
    EXPECT_EQ(last.at(1), writeFrame("A0D3", "1A0C0C"));
    EXPECT_EQ(last.at(2), writeFrame("A0D0", "1A0C0C"));
    // The alignment values appear in this frame as single bytes, for example `txFrequency` 200 as
    // C8, `batteryLow` 119 as 77 and `lowPower` 40 as 28.
    EXPECT_EQ(last.at(3), writeFrame("A0E0", "C8776EFF28FFFFF0DCD2BEB4AAA02300"));
    EXPECT_EQ(last.at(4), writeFrame("A0F0", "320050002800"));
    EXPECT_EQ(Frames::fromBigEndian16(last.at(5), 2), 0xA0B0);
    EXPECT_EQ(Frames::fromBigEndian16(last.at(6), 2), 0xA0D7);
    // 58 write frames give 57 progress values, again one fewer than the frames. They rise through
    // 56 and end at the maximum.
    EXPECT_EQ(progress.size(), 57);
    EXPECT_EQ(progress.at(55), 56);
    EXPECT_EQ(progress.constLast(), WriteOperation::ProgressMaximum);
    // The memory check covers both alignment frames: 16 bytes at 0xA0E0 followed by the 6 bytes
    // written at 0xA0F0, 22 in all.
    EXPECT_EQ(radio.memory().mid(0xA0E0, 22), hex("C8776EFF28FFFFF0DCD2BEB4AAA02300320050002800"));
}

TEST_F(WriteOperationTest, BandBlockFromTheBandTextAndTheModelCode) {
    struct Case {
        const char* band;
        const char* model;
        const char* bytes;
    };
    // The band edges in MHz times ten appear twice, big-endian: 400 as 0FA0 and 470 as 125C, 136
    // as 0550 and 174 as 06CC. The last byte depends on the model code, and an empty code gives
    // 00.
    const Case cases[] = {
        {"400-470MHz", "2", "0FA0125C0FA0125C56"}, {"400-470MHz", "7", "0FA0125C0FA0125C00"},
        {"136-174MHz", "1", "055006CC055006CC48"}, {"50-54MHz", "0", "01F4021C01F4021C56"},
        {"400-470MHz", "", "0FA0125C0FA0125C00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.band) + " model " + c.model);
        source.bandText = c.band;
        source.modelCode = c.model;
        const QList<QByteArray> frames = writeAndCollect();
        ASSERT_FALSE(frames.isEmpty());
        EXPECT_EQ(frames.constLast(), writeFrame("A0D7", c.bytes));
    }
}

TEST_F(WriteOperationTest, ModesOtherThanInitialisingWriteTheSame) {
    struct Case {
        const char* text;
        std::optional<WriteOperation::Mode> mode;
    };
    // Only the exact texts "0" to "3" map to a mode. A leading space or zero, an empty text or an
    // unknown digit gives `nullopt`.
    const Case cases[] = {{"0", WriteOperation::Mode::Write},
                          {"1", WriteOperation::Mode::WriteAndBurnIn},
                          {"2", WriteOperation::Mode::Initialise},
                          {"3", WriteOperation::Mode::FrequencyIncrement},
                          {"", std::nullopt},
                          {"4", std::nullopt},
                          {" 2", std::nullopt},
                          {"02", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(WriteOperation::modeOfText(c.text), c.mode) << c.text;
}

TEST_F(WriteOperationTest, UnstorableRowsAndBandsStopTheWriteBeforeAnything) {
    struct Case {
        int row;
        Cells cells;
        int column;
    };
    // The cases cover too many decimals, a frequency the write refuses, text that is not a number,
    // an unusable TX frequency and an RX cell holding only a space. A blank cell makes a row
    // empty, but a single space counts as text.
    const Case cases[] = {
        {7, {"435.025001", "None", "", "None", "High", "25KHz", "Off"}, ColRxFrequency},
        {17, {"563.20000", "None", "", "None", "High", "25KHz", "Off"}, ColRxFrequency},
        {80, {"abc", "None", "", "None", "High", "25KHz", "Off"}, ColRxFrequency},
        {42, {"145.00000", "None", "999.99999", "None", "High", "25KHz", "Off"}, ColTxFrequency},
        {1, {" ", "None", "", "None", "High", "25KHz", "Off"}, ColRxFrequency},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0] + std::string(" ") + c.cells[2]);
        source.channels = ChannelTable();
        // Row 2 is always valid, so each refusal names exactly the one bad row of its case.
        putRow(source.channels, 2, {"145.00000", "None", "", "None", "High", "25KHz", "Off"});
        putRow(source.channels, c.row, c.cells);
        const auto planned = WriteOperation::requests(source);
        ASSERT_TRUE(std::holds_alternative<Refusal>(planned));
        const Refusal& refusal = std::get<Refusal>(planned);
        ASSERT_EQ(refusal.cells.size(), 1);
        EXPECT_EQ(refusal.cells.first().channel, c.row);
        EXPECT_EQ(refusal.cells.first().column, c.column);
        EXPECT_EQ(refusal.cells.first().cellText, QString::fromUtf8(c.cells[c.column - 1]));
        EXPECT_FALSE(refusal.bandWithoutLimits);
    }
    // Every bad row is named, in channel order, and the band with them.
    source.channels = ChannelTable();
    for (const Case& c : cases)
        putRow(source.channels, c.row, c.cells);
    source.bandText = "UHF";
    {
        const auto planned = WriteOperation::requests(source);
        ASSERT_TRUE(std::holds_alternative<Refusal>(planned));
        const Refusal& refusal = std::get<Refusal>(planned);
        EXPECT_TRUE(refusal.bandWithoutLimits);
        QList<int> channels;
        for (const WriteOperation::BadCell& cell : refusal.cells)
            channels << cell.channel;
        EXPECT_EQ(channels, (QList<int>{1, 7, 17, 42, 80}));
    }
    source.bandText = "400-470MHz";
    // A row without an RX frequency is empty, whatever its other cells hold.
    source.channels = ChannelTable();
    // With the RX cell empty, the garbage TX text is never checked and a plan is produced.
    putRow(source.channels, 3, {"", "None", "garbage", "None", "High", "25KHz", "Off"});
    EXPECT_TRUE(std::holds_alternative<QList<Request>>(WriteOperation::requests(source)));

    // Band texts with no range, no lower edge or oversized numbers all set `bandWithoutLimits`.
    for (const char* band : {"", "UHF", "MHz", "-470MHz", "99999-99999MHz"}) {
        SCOPED_TRACE(band);
        source.bandText = band;
        const auto planned = WriteOperation::requests(source);
        ASSERT_TRUE(std::holds_alternative<Refusal>(planned));
        EXPECT_TRUE(std::get<Refusal>(planned).bandWithoutLimits);
    }
    // Planning alone never touches the link, so the radio has received nothing in this whole test.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

TEST_F(WriteOperationTest, FailuresEndTheWriteWithoutTheEndCommand) {
    struct Case {
        const char* name;
        SimSettings settings;
        SimFaults faults;
        Outcome outcome;
        int writeFrames;
    };
    // Every case reuses the fixture's fast settings, changing only the fault. `otherModel` differs
    // from it by model byte alone.
    SimSettings fast = radio.settings();
    SimSettings otherModel = fast;
    otherModel.modelByte = 0x66;
    SimFaults none;
    SimFaults silent;
    silent.silent = true;
    SimFaults stopsAfterHandshake;
    stopsAfterHandshake.stopAfterRequests = 1;
    SimFaults stopsLater;
    stopsLater.stopAfterRequests = 31;
    SimFaults badAck;
    badAck.badAck = true;
    // Request 53 is the option-block request, so a NAK there leaves 52 write frames sent.
    badAck.faultyRequest = 53; // the option block
    SimFaults longer;
    longer.extraBytes = 1;
    longer.faultyRequest = 2;
    SimFaults hangUp;
    hangUp.hangUpAfterRequests = 10;
    const Case cases[] = {
        {"silent radio", fast, silent, Outcome::NoAnswer, 0},
        {"stops after the handshake", fast, stopsAfterHandshake, Outcome::RequestFailed, 1},
        {"stops after 30 frames", fast, stopsLater, Outcome::RequestFailed, 31},
        {"option block with NAK", fast, badAck, Outcome::Refused, 52},
        {"a longer reply", fast, longer, Outcome::NotUnderstood, 1},
        {"line dropped", fast, hangUp, Outcome::PortLost, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The port is reconnected for each case because a failure, such as a dropped line, can
        // leave the link unusable for the next case.
        connectPort();
        radio.clearReceivedFrames();
        radio.configure(c.settings);
        radio.faults() = c.faults;
        const QList<Request> list = requestsOf(source);
        progress.clear();
        const WriteOperation::Result result =
            WriteOperation::write(*link, list, [this](int value) { progress << value; });
        EXPECT_EQ(result.outcome, c.outcome);
        // Only a lost port comes with a reason text; every other outcome leaves the reason empty.
        EXPECT_EQ(result.reason.isEmpty(), c.outcome != Outcome::PortLost);
        // The pause lets any frames still in flight arrive before counting, so a write sent after
        // the failure would be seen.
        QTest::qWait(50);
        int writes = 0;
        for (const QByteArray& frame : radio.receivedFrames())
            writes += frame.startsWith('W');
        EXPECT_EQ(writes, c.writeFrames);
        EXPECT_FALSE(radio.receivedFrames().contains(Frames::endCommand()));
        // Progress is one value behind the write frames sent, and zero when none were sent.
        EXPECT_EQ(progress.size(), std::max(0, c.writeFrames - 1));
    }

    // A radio of another model is told to leave programming mode and gets nothing else.
    connectPort();
    radio.clearReceivedFrames();
    radio.configure(otherModel);
    // No progress callback is passed here; the outcome and the frames are enough for this case.
    const WriteOperation::Result result = WriteOperation::write(*link, requestsOf(source));
    EXPECT_EQ(result.outcome, Outcome::WrongModel);
    ASSERT_TRUE(waitForFrames(2));
    // After the entry code the radio receives only "DONE" and no write frames.
    EXPECT_EQ(radio.receivedFrames(), (QList<QByteArray>{Frames::entryCode(), "DONE"}));
}

TEST_F(WriteOperationTest, BurnInSendsItsLettersAfterAShortHandshake) {
    struct Case {
        const char* name;
        uint8_t modelByte;
        bool silent;
        bool hangUp; // the line drops at the first entry code
        Outcome outcome;
        QList<QByteArray> frames;
    };
    const QByteArray entry = Frames::entryCode();
    const QByteArray letters("\x73\x73\x78\x62", 4);
    // A silent radio receives the entry code four times before the run gives up. A line that drops
    // at the first request sees only one.
    const Case cases[] = {
        {"answering radio", 0x65, false, false, Outcome::Success, {entry, letters}},
        // the model is not checked
        {"radio of another model", 0x20, false, false, Outcome::Success, {entry, letters}},
        {"silent radio", 0x65, true, false, Outcome::NoAnswer, {entry, entry, entry, entry}},
        {"line dropped", 0x65, false, true, Outcome::PortLost, {entry}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectPort();
        radio.clearReceivedFrames();
        SimSettings settings = radio.settings();
        settings.modelByte = c.modelByte;
        radio.configure(settings);
        radio.faults() = {};
        radio.faults().silent = c.silent;
        // Here -1 is used for "no hang-up" and 0 drops the line at the first entry code.
        radio.faults().hangUpAfterRequests = c.hangUp ? 0 : -1;
        const RadioResult result = BurnIn::run(*link);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason.isEmpty(), c.outcome != Outcome::PortLost);
        // Waiting for the expected count and then pausing ensures that no extra frames follow the
        // expected ones.
        ASSERT_TRUE(waitForFrames(int(c.frames.size())));
        QTest::qWait(50);
        EXPECT_EQ(radio.receivedFrames(), c.frames);
    }
}

} // namespace

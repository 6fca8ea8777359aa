/*
 * Calls TestMode::readOut and TestMode::write directly on a link to a simulated radio, without any
 * dialog. It checks the decoded values, the exact frames, the outcome for each fault and whether
 * the end command is sent. SetUp puts the distinct Before bytes at A0E0 so a wrong address shows.
 * A read-out sends the entry code and two 16-byte read requests and leaves programming mode open.
 * A write sends the entry code, six write frames and the end command, calling its value getter
 * once per frame.
 */
#include "radio/TestMode.h"
#include "LinkStatusPrinter.h"
#include "SimulatedRadio.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"

namespace {

using Outcome = RadioOutcome;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

const QByteArray Entry = Frames::entryCode();
const QByteArray End = Frames::endCommand();
// 'R' (0x52), 0x10 = 16 bytes, from A0E0 and from A0F0: the two blocks that cover A0E0..A0FF.
const QByteArray ReadFirst = hex("5210A0E0");
const QByteArray ReadSecond = hex("5210A0F0");

// The radio's alignment bytes A0E0..A0FF before each case: every byte different, so a value
// taken from or written to a wrong address shows.
const QByteArray Before =
    hex("C877 6E01 2802 F1E2D3C4B5A69788 2303 3204 5005 2806 A1A2A3A4A5A6A7A8A9AA");

class TestModeTest : public SimulatedRadio {
protected:
    void SetUp() override {
        SimulatedRadio::SetUp();
        SimSettings fast;
        fast.baudRate = 0;
        radio.configure(fast);
        radio.memory().replace(0xA0E0, Before.size(), Before);
    }

    // Lets frames still on their way arrive.
    QList<QByteArray> framesSettled() {
        QTest::qWait(50);
        return radio.receivedFrames();
    }

    static MemoryImage::AlignValues values() {
        MemoryImage::AlignValues v;
        v.txFrequency = 0x11; // neither of the first two is written by the test mode
        v.batteryLow = 0x12;
        v.highPower = 110;
        v.lowPower = 40;
        v.deviation = {1, 2, 3, 4, 5, 6, 7, 8};
        // Each value differs from Before and from the others, so every byte in the frames can be
        // traced to its field.
        v.ctcssWideDeviation = 0x99;
        v.ctcssNarrowDeviation = 0x0B;
        v.dcsWideDeviation = 0x0D;
        v.dcsNarrowDeviation = 0x0F;
        return v;
    }
};

TEST_F(TestModeTest, ReadOutDecodesBothBlocksAndLeavesProgrammingModeOpen) {
    const TestMode::ReadResult result = TestMode::readOut(*link);
    ASSERT_EQ(result.outcome, Outcome::Success);
    EXPECT_EQ(result.blocksRead, 2);
    EXPECT_EQ(result.values.highPower, 110); // 0x6E at A0E2
    EXPECT_EQ(result.values.lowPower, 40);   // 0x28 at A0E4
    // The deviations are the eight bytes A0E6..A0ED. The CTCSS and DCS values come from A0EE,
    // A0F0, A0F2 and A0F4, skipping the odd bytes 03, 04, 05 and 06.
    EXPECT_EQ(result.values.deviation,
              (std::array<uint8_t, 8>{0xF1, 0xE2, 0xD3, 0xC4, 0xB5, 0xA6, 0x97, 0x88}));
    EXPECT_EQ(result.values.ctcssWideDeviation, 0x23);
    EXPECT_EQ(result.values.ctcssNarrowDeviation, 0x32);
    EXPECT_EQ(result.values.dcsWideDeviation, 0x50);
    EXPECT_EQ(result.values.dcsNarrowDeviation, 0x28);
    // With no end command sent the radio stays in programming mode, as inProgrammingMode shows
    // below.
    EXPECT_FALSE(result.endCommandSent);
    EXPECT_EQ(framesSettled(), (QList<QByteArray>{Entry, ReadFirst, ReadSecond}));
    EXPECT_TRUE(radio.inProgrammingMode());
}

// The read-out's replies, with the radio sending each reply in one piece and byte by byte.
class TestModeReplyTest : public OverBothPacings<TestModeTest> {};
INSTANTIATE_TEST_SUITE_P(Pacing, TestModeReplyTest, BothPacings, pacingName);

TEST_P(TestModeReplyTest, ReadOutTakesALongerReply) {
    // Three bytes beyond a full reply, only on request 2.
    radio.faults().extraBytes = 3;
    radio.faults().faultyRequest = 2; // the first read
    const TestMode::ReadResult result = TestMode::readOut(*link);
    EXPECT_EQ(result.outcome, Outcome::Success);
    EXPECT_EQ(result.values.highPower, 110);
    EXPECT_EQ(result.values.dcsNarrowDeviation, 0x28);
}

// The handshake itself still wants exactly its 19 bytes. (Byte by byte, a longer ident reply
// has its 19 bytes before the rest comes; the one-piece reply shows the check.)
TEST_F(TestModeTest, HandshakeWantsExactlyItsReplyLength) {
    radio.faults().extraBytes = 3; // on every reply
    const TestMode::ReadResult result = TestMode::readOut(*link);
    // Every handshake reply is three bytes long. After four tries the read-out gives up with
    // NotUnderstood and sends the end command.
    EXPECT_EQ(result.outcome, Outcome::NotUnderstood);
    EXPECT_EQ(framesSettled(), (QList<QByteArray>{Entry, Entry, Entry, Entry, End}));
}

TEST_F(TestModeTest, WriteSendsSixFramesAndLeavesTheNeighboursAlone) {
    int asked = 0;
    const TestMode::WriteResult result = TestMode::write(*link, [&] {
        ++asked;
        return values();
    });
    ASSERT_EQ(result.outcome, Outcome::Success);
    EXPECT_EQ(result.framesWritten, 6);
    EXPECT_EQ(asked, 6); // each frame takes the values as they are then
    // highPower 110 = 0x6E goes to A0E2 and lowPower 40 = 0x28 to A0E4. The eight deviations plus
    // ctcssWide 0x99 go in one nine-byte frame from A0E6. Then come 0x0B, 0x0D and 0x0F at A0F0,
    // A0F2 and A0F4.
    EXPECT_EQ(framesSettled(), (QList<QByteArray>{
                                   Entry,
                                   hex("5701A0E26E"),
                                   hex("5701A0E428"),
                                   hex("5709A0E6010203040506070899"),
                                   hex("5701A0F00B"),
                                   hex("5701A0F20D"),
                                   hex("5701A0F40F"),
                                   End,
                               }));
    // txFrequency 0x11 and batteryLow 0x12 appear nowhere. A0E0, A0E1, the odd bytes 01..06 and
    // A0F6..A0FF keep their Before values.
    EXPECT_EQ(radio.memory().mid(0xA0E0, Before.size()),
              hex("C877 6E01 2802 0102030405060708 9903 0B04 0D05 0F06 A1A2A3A4A5A6A7A8A9AA"));
}

TEST_F(TestModeTest, FailuresAndTheEndCommand) {
    struct Case {
        const char* name;
        std::function<void(RadioSimulator&)> arrange;
        Outcome readOutcome;
        QList<QByteArray> readFrames;
        int readBlocks;
        Outcome writeOutcome;
        QList<QByteArray> writeFrames;
    };
    // The first two write frames, carrying highPower 110 and lowPower 40 from values().
    const QByteArray firstWrite = hex("5701A0E26E");
    const QByteArray secondWrite = hex("5701A0E428");
    // The frame lists hold every frame of each phase. An empty writeFrames skips the write phase,
    // because the write's handshake is the same code already checked by the read.
    const Case cases[] = {
        {"no radio",
         [](RadioSimulator& r) { r.faults().silent = true; },
         Outcome::NoAnswer,
         {Entry, Entry, Entry, Entry, End},
         0,
         Outcome::NoAnswer,
         {Entry, Entry, Entry, Entry}},
        {"answers the second try",
         [](RadioSimulator& r) { r.faults().answerFromTry = 2; },
         // (the write's handshake is the same code)
         Outcome::Success,
         {Entry, Entry, ReadFirst, ReadSecond},
         2,
         Outcome::Success,
         {}},
        {"another model",
         [](RadioSimulator& r) {
             SimSettings s = r.settings();
             s.modelByte = 0x66;
             r.configure(s);
         },
         Outcome::WrongModel,
         {Entry, End},
         0,
         Outcome::WrongModel,
         {Entry, End}},
        {"stops after the handshake",
         [](RadioSimulator& r) { r.faults().stopAfterRequests = 1; },
         Outcome::RequestFailed,
         {Entry, ReadFirst, End},
         0,
         Outcome::RequestFailed,
         {Entry, firstWrite}},
        {"stops after one request",
         [](RadioSimulator& r) { r.faults().stopAfterRequests = 2; },
         Outcome::RequestFailed,
         {Entry, ReadFirst, ReadSecond, End},
         1,
         Outcome::RequestFailed,
         {Entry, firstWrite, secondWrite}},
        {"reply with NAK",
         [](RadioSimulator& r) {
             // A NAK on request 2 gives Refused for the first read and for the first write; only
             // the read-out then sends the end command.
             r.faults().badAck = true;
             r.faults().faultyRequest = 2;
         },
         Outcome::Refused,
         {Entry, ReadFirst, End},
         0,
         Outcome::Refused,
         {Entry, firstWrite}},
        {"reply one byte short",
         [](RadioSimulator& r) {
             // A reply one byte short is NotUnderstood for a read. A write's reply is a single
             // byte, so here it is missing altogether and the outcome is RequestFailed.
             r.faults().shortReply = true;
             r.faults().faultyRequest = 2;
         },
         Outcome::NotUnderstood,
         {Entry, ReadFirst, End},
         0,
         Outcome::RequestFailed, // a write's reply is one byte: none came
         {Entry, firstWrite}},
        {"write answered with two bytes",
         [](RadioSimulator& r) {
             // One extra byte is accepted on a read reply, but makes the write's reply
             // NotUnderstood.
             r.faults().extraBytes = 1;
             r.faults().faultyRequest = 2;
         },
         Outcome::Success,
         {Entry, ReadFirst, ReadSecond},
         2,
         Outcome::NotUnderstood,
         {Entry, firstWrite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each phase reconnects the port and resets the simulator, so the write phase starts from
        // the same state as the read phase.
        connectPort();
        radio.configure(SimSettings{0});
        radio.faults() = {};
        c.arrange(radio);
        radio.clearReceivedFrames();
        const TestMode::ReadResult read = TestMode::readOut(*link);
        EXPECT_EQ(read.outcome, c.readOutcome);
        EXPECT_EQ(read.blocksRead, c.readBlocks);
        EXPECT_EQ(framesSettled(), c.readFrames);

        if (c.writeFrames.isEmpty())
            continue;
        connectPort();
        radio.configure(SimSettings{0});
        radio.faults() = {};
        c.arrange(radio);
        radio.clearReceivedFrames();
        // values is passed as the getter; it returns the same values on each call.
        const TestMode::WriteResult written = TestMode::write(*link, &values);
        EXPECT_EQ(written.outcome, c.writeOutcome);
        EXPECT_EQ(framesSettled(), c.writeFrames);
    }
}

TEST_F(TestModeTest, LineDroppedDuringTheReadOut) {
    // The line drops after the handshake. PortLost carries a reason, and no end command goes over
    // the lost line.
    radio.faults().hangUpAfterRequests = 1;
    const TestMode::ReadResult result = TestMode::readOut(*link);
    EXPECT_EQ(result.outcome, Outcome::PortLost);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_FALSE(result.endCommandSent);
}

} // namespace

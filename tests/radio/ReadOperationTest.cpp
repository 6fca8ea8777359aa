/*
 * Tests ReadOperation::read and ReadOperation::readInto against a simulated radio. SimFaults
 * inject faults at chosen request numbers: request 1 is the entry code, 2 the capacity probe, then
 * the channel records, then the option block. Progress callbacks are collected into a Told through
 * recorder. The readInto tests use a Session on a temporary settings file to check how the band
 * list, the band text and the plan are handled when the read succeeds or fails.
 */
#include "radio/ReadOperation.h"
#include "LinkStatusPrinter.h"
#include "PlanText.h"
#include "SimulatedRadio.h"
#include "TempSettings.h"
#include "base/SettingsKeys.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;
using Outcome = RadioOutcome;

class ReadOperationTest : public SimulatedRadio {
protected:
    // Every test here uses the fast setting unless it configures the simulator otherwise.
    void SetUp() override {
        SimulatedRadio::SetUp();
        SimSettings fast;
        fast.baudRate = 0;
        radio.configure(fast);
    }

    // What the read told as it went on.
    struct Told {
        QList<int> ranges;
        int steps = 0;
        QStringList bands;
    };
    // The callbacks capture `told` by reference, so it must outlive the read they are passed to.
    ReadOperation::Progress recorder(Told& told) {
        ReadOperation::Progress progress;
        progress.range = [&told](int maximum) { told.ranges << maximum; };
        progress.step = [&told] { ++told.steps; };
        progress.bandLearned = [&told](const QString& band) { told.bands << band; };
        return progress;
    }
};

TEST_F(ReadOperationTest, ProgressCountsEveryRecordAndTheOptionBlock) {
    struct Case {
        bool only16;
        QList<int> ranges;
        int steps;
        int channelRequests;
    };
    // An 80-channel radio keeps the range at 82 and takes 81 steps. A 16-channel radio narrows the
    // range to 17 once that is known and takes 17 steps.
    const Case cases[] = {{false, {82, 82}, 81, 80}, {true, {82, 17}, 17, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.only16 ? "16 channels" : "80 channels");
        SimSettings settings = radio.settings();
        settings.only16Channels = c.only16;
        radio.configure(settings);
        radio.clearReceivedFrames();
        Told told;
        const ReadOperation::Result result = ReadOperation::read(*link, {}, recorder(told));
        ASSERT_EQ(result.outcome, Outcome::Success);
        EXPECT_EQ(result.only16, c.only16);
        EXPECT_EQ(told.ranges, c.ranges);
        EXPECT_EQ(told.steps, c.steps);
        EXPECT_EQ(told.bands, QStringList{"400-470MHz"});
        // Besides the channel requests, four frames go out: the entry code, the probe, the option
        // block and the end command.
        ASSERT_TRUE(waitForFrames(c.channelRequests + 4));
        int channelRequests = 0;
        // Counts read requests other than the option-block read at 0xA0A1.
        for (const QByteArray& frame : radio.receivedFrames())
            channelRequests +=
                frame.startsWith("R\x0A") && frame != Frames::readRequest(10, 0xA0A1);
        EXPECT_EQ(channelRequests, c.channelRequests);
        EXPECT_EQ(radio.receivedFrames().constLast(), Frames::endCommand());
    }
}

// The shapes of replies, with the radio sending each reply in one piece and byte by byte.
class ReadOperationReplyTest : public OverBothPacings<ReadOperationTest> {};
INSTANTIATE_TEST_SUITE_P(Pacing, ReadOperationReplyTest, BothPacings, pacingName);

// The capacity probe alone takes a longer reply and any first byte; a short one fails the read.
TEST_P(ReadOperationReplyTest, CapacityProbeRepliesOfEveryShape) {
    struct Case {
        const char* name;
        SimFaults faults;
        Outcome outcome;
    };
    SimFaults longer;
    longer.extraBytes = 3;
    SimFaults noAck;
    noAck.badAck = true;
    SimFaults shorter;
    shorter.shortReply = true;
    SimFaults late;
    late.late = 700ms;
    const Case cases[] = {{"longer", longer, Outcome::Success},
                          {"no ACK", noAck, Outcome::Success},
                          {"shorter", shorter, Outcome::NotUnderstood},
                          {"after the deadline", late, Outcome::RequestFailed}};
    // Taken by value because faultyRequest is set on the copy.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        connectPort();              // a fresh line counts requests from 1 again
        // Aims the fault at the probe and nowhere else.
        c.faults.faultyRequest = 2; // the entry code is request 1
        radio.faults() = c.faults;
        const ReadOperation::Result result = ReadOperation::read(*link, {});
        // Success also means that a longer probe reply spilled nothing into the records after
        // it: each of them was exactly 11 bytes.
        EXPECT_EQ(result.outcome, c.outcome);
    }
}

TEST_F(ReadOperationTest, EveryRecordRequestMustBeAnsweredExactly) {
    struct Case {
        const char* name;
        SimFaults faults;
        Outcome outcome;
    };
    SimFaults silent;
    silent.silent = true;
    SimFaults extra;
    extra.extraBytes = 1;
    // Request 10 is a channel record, past the entry code and the probe.
    extra.faultyRequest = 10;
    SimFaults badAck;
    badAck.badAck = true;
    badAck.faultyRequest = 83; // the option block
    SimFaults hangUp;
    // The line drops after the thirtieth request, in the middle of the records.
    hangUp.hangUpAfterRequests = 30;
    const Case cases[] = {{"silent radio", silent, Outcome::NoAnswer},
                          {"a longer record", extra, Outcome::NotUnderstood},
                          {"option block with NAK", badAck, Outcome::Refused},
                          {"line dropped", hangUp, Outcome::PortLost}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectPort();
        radio.faults() = c.faults;
        Told told;
        const ReadOperation::Result result = ReadOperation::read(*link, {}, recorder(told));
        EXPECT_EQ(result.outcome, c.outcome);
        // Only a lost port carries a reason text.
        EXPECT_EQ(result.reason.isEmpty(), c.outcome != Outcome::PortLost);
        // None of these failures sends the end command.
        EXPECT_FALSE(radio.receivedFrames().contains(Frames::endCommand()));
    }
}

TEST_F(ReadOperationTest, DamagedBandListIsLeftAloneAndTheReadGoesOn) {
    TempSettings temp;
    // listcount is not a number, so the band list cannot be used.
    temp.write("[0]\r\nlistcount=x\r\nlistlast=1\r\nBAND0=136-174MHz\r\n");
    Session session(temp.path());
    session.setBand("136-174MHz", BandSource::Program);
    const QByteArray before = temp.bytes();
    QSignalSpy planRead(&session, &Session::planRead);
    const ReadOperation::SessionResult result = ReadOperation::readInto(session, *link);
    EXPECT_EQ(result.read.outcome, Outcome::Success);
    // The list was not consulted: the settings file is byte for byte the same and the band text is
    // left as it was.
    EXPECT_FALSE(result.band.looked);
    EXPECT_EQ(temp.bytes(), before);
    EXPECT_EQ(session.bandText(), "136-174MHz");
    // The plan was still read and announced once.
    EXPECT_EQ(planRead.count(), 1);
}

TEST_F(ReadOperationTest, FailedReadLeavesThePlanAsItWasButKeepsTheBand) {
    TempSettings temp;
    temp.write("[0]\r\nlistcount=3\r\nlistlast=0\r\nBAND0=136-174MHz\r\nBAND1=400-470MHz\r\n"
               "BAND2=400-430MHz\r\nBAND3=430-470MHz\r\n");
    Session session(temp.path());
    session.setBand("136-174MHz", BandSource::Program);
    session.codeplug().fillNewChannel(30, mhz("145.00000"));
    ASSERT_TRUE(session.codeplug().setFeature(Feature::Squelch, 9));
    const ChannelTable channels = session.codeplug().channels();
    const FeatureSettings features = session.codeplug().features();
    radio.memory().replace(*MemoryImage::channelAddress(1), MemoryImage::RecordSize,
                           MemoryImage::channelRecord(channelOf({"440.00000", "None", "440.00000",
                                                                 "None", "High", "25KHz", "Off"})));
    radio.faults().stopAfterRequests = 21; // records 1..19 arrive, record 20 does not
    QSignalSpy planRead(&session, &Session::planRead);
    QSignalSpy changed(&session.codeplug(), &Codeplug::channelsChanged);

    const ReadOperation::SessionResult result = ReadOperation::readInto(session, *link);
    EXPECT_EQ(result.read.outcome, Outcome::RequestFailed);
    // Column 0 holds row numbers, so the comparison starts at column 1.
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        for (int column = 1; column < ChannelTable::Cols; ++column)
            ASSERT_EQ(cellText(session.codeplug(), row, column), cellText(channels, row, column))
                << row << "," << column;
    EXPECT_TRUE(session.codeplug().features() == features);
    // Neither signal fired, so views saw no change from the failed read.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(planRead.count(), 0);
    EXPECT_EQ(session.bandText(), "400-470MHz"); // learned from the successful handshake
}

} // namespace

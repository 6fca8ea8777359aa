#include "LinkStatusPrinter.h"
#include "OpenDescriptors.h"
#include "SimulatedRadio.h"
#include "TempSettings.h"
#include "base/SettingsFile.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <cerrno>

namespace {

using namespace std::chrono_literals;

class RadioLinkTest : public SimulatedRadio {};

TEST_F(RadioLinkTest, HandshakeGetsTheIdentReply) {
    const RadioLink::Reply reply = link->handshake(LinkTiming::ReadWrite);
    ASSERT_EQ(reply.status, LinkStatus::Ok);
    EXPECT_EQ(reply.bytes, radio.identReply());
    EXPECT_EQ(MemoryImage::bandTextOfIdent(reply.bytes), QString("400-470MHz"));
    EXPECT_EQ(radio.receivedFrames(), QList<QByteArray>{"TORVEN"});
    EXPECT_TRUE(radio.inProgrammingMode());
}

TEST_F(RadioLinkTest, HandshakeRetriesOverTheSerialLine) {
    radio.faults().answerFromTry = 3;
    QElapsedTimer clock;
    clock.start();
    const RadioLink::Reply reply = link->handshake(LinkTiming::ReadWrite);
    ASSERT_EQ(reply.status, LinkStatus::Ok);
    EXPECT_EQ(framesEqualTo("TORVEN"), 3);
    EXPECT_GE(clock.elapsed(), 2 * 500);
    // The operation goes on normally.
    EXPECT_TRUE(link->request(Frames::readRequest(10, 0xA0A1), 11).ok());
}

TEST_F(RadioLinkTest, WrongModelSendsTheEndCommandAndStops) {
    SimSettings settings;
    settings.modelByte = 0x66;
    radio.configure(settings);
    const RadioLink::Reply reply = link->handshake(LinkTiming::ReadWrite);
    EXPECT_EQ(reply.status, LinkStatus::WrongModel);
    EXPECT_TRUE(waitForFrames(2));
    EXPECT_EQ(radio.receivedFrames(), (QList<QByteArray>{"TORVEN", "DONE"}));
    // The burn-in handshake does not look at the model byte.
    radio.clearReceivedFrames();
    EXPECT_EQ(link->handshake(LinkTiming::BurnIn).status, LinkStatus::Ok);
}

TEST_F(RadioLinkTest, StaleBytesNeverDisturbTheNextRequest) {
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    radio.inject(QByteArray::fromHex("06FFFFFF06"));
    ASSERT_EQ(link->waitForBytes(5, 500ms), 5);
    radio.memory().replace(0xA000, 10, QByteArray::fromHex("10FE85FFFF10FE85FFEF"));
    const RadioLink::Reply reply = link->request(Frames::readRequest(10, 0xA000), 11);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.bytes, QByteArray::fromHex("0610FE85FFFF10FE85FFEF"));
}

TEST_F(RadioLinkTest, RadioDropsACutOffFrameBeforeTheNextRequest) {
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    link->writeRaw(QByteArray::fromHex("57FFA000")); // a write whose data never comes
    QTest::qWait(150);
    EXPECT_TRUE(link->request(Frames::readRequest(10, 0xA000), 11).ok());
}

TEST_F(RadioLinkTest, WriteRequestStoresTheData) {
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    const QByteArray date = QByteArray::fromHex("1A0C0C");
    const RadioLink::Reply reply = link->request(Frames::writeRequest(0xA0D3, date), 1);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(radio.memory().mid(0xA0D3, 3), date);
    EXPECT_TRUE(link->endCommand());
    EXPECT_EQ(link->waitForBytes(1, 100ms), 0); // nothing comes back
    EXPECT_EQ(radio.receivedFrames().last(), QByteArray("DONE"));
    EXPECT_FALSE(radio.inProgrammingMode());
}

// The shapes of a reply, with the radio sending each reply in one piece and byte by byte.
class RadioLinkReplyTest : public OverBothPacings<RadioLinkTest> {};
INSTANTIATE_TEST_SUITE_P(Pacing, RadioLinkReplyTest, BothPacings, pacingName);

TEST_P(RadioLinkReplyTest, FaultyRepliesFailTheRequestWithoutRetry) {
    const struct {
        const char* what;
        void (*inject)(SimFaults&);
        bool inOnePieceOnly;
        LinkStatus status;
    } cases[] = {
        {"short reply", [](SimFaults& f) { f.shortReply = true; }, false, LinkStatus::Garbled},
        // Byte by byte, whether a stray byte comes with the reply's last byte or after the
        // reply was taken depends on the machine's timing; taken later, it spoils the next
        // request (as the read's tests show).
        {"extra byte", [](SimFaults& f) { f.extraBytes = 1; }, true, LinkStatus::Garbled},
        {"NAK", [](SimFaults& f) { f.badAck = true; }, false, LinkStatus::Refused},
        {"past the deadline", [](SimFaults& f) { f.late = 700ms; }, false, LinkStatus::NoAnswer},
        {"no answer", [](SimFaults& f) { f.stopAfterRequests = 1; }, false, LinkStatus::NoAnswer},
    };
    for (const auto& c : cases) {
        if (c.inOnePieceOnly && GetParam() != ReplyPacing::OnePiece)
            continue;
        connectPort();
        radio.faults() = SimFaults();
        ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok()) << c.what;
        radio.faults().faultyRequest = 2;
        c.inject(radio.faults());
        radio.clearReceivedFrames();
        EXPECT_EQ(link->request(Frames::readRequest(10, 0xA000), 11).status, c.status) << c.what;
        EXPECT_EQ(radio.receivedFrames().size(), 1) << c.what;
    }
}

// A request that takes a longer reply waits for its last byte, so that none is left to spill
// into the next request's reply.
TEST_P(RadioLinkReplyTest, ALongerReplyIsTakenWhole) {
    radio.memory().replace(0xA000, 10, QByteArray(10, 'a'));
    radio.memory().replace(0xA00A, 10, QByteArray(10, 'b'));
    const struct {
        const char* what;
        ReplyCheck check;
        int extraBytes;
    } cases[] = {
        {"one byte more", ReplyCheck::AtLeast, 1},
        {"eight bytes more", ReplyCheck::AtLeast, 8},
        {"eight more, any first byte", ReplyCheck::AtLeastAnyFirstByte, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectPort();
        radio.faults() = SimFaults();
        ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
        radio.faults().faultyRequest = 2;
        radio.faults().extraBytes = c.extraBytes;
        const RadioLink::Reply longer =
            link->request(Frames::readRequest(10, 0xA000), 11, LinkTiming::Deadline, c.check);
        ASSERT_TRUE(longer.ok());
        EXPECT_EQ(longer.bytes, Frames::Ack + QByteArray(10, 'a') + QByteArray(c.extraBytes, '\0'));
        const RadioLink::Reply next = link->request(Frames::readRequest(10, 0xA00A), 11);
        EXPECT_TRUE(next.ok());
        EXPECT_EQ(next.bytes, Frames::Ack + QByteArray(10, 'b'));
    }
}

// What the simulator's --help warns of: a reply past the deadline arrives while the link waits
// for the next request's reply, and is taken for it.
TEST_F(RadioLinkTest, ALateReplySpoilsTheNextRequest) {
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    radio.memory().replace(0xA000, 10, QByteArray(10, 'a'));
    radio.memory().replace(0xA00A, 10, QByteArray(10, 'b'));
    radio.faults().faultyRequest = 2;
    // Due well inside the next request's wait, with room on both sides for a busy machine.
    radio.faults().late = LinkTiming::Deadline + 300ms;
    // The next request gets no reply of its own, which could otherwise arrive together with
    // the late one and make neither count.
    radio.faults().stopAfterRequests = 2;
    EXPECT_EQ(link->request(Frames::readRequest(10, 0xA000), 11).status, LinkStatus::NoAnswer);
    const RadioLink::Reply spoiled = link->request(Frames::readRequest(10, 0xA00A), 11);
    EXPECT_EQ(spoiled.bytes, Frames::Ack + QByteArray(10, 'a'));
}

TEST_F(RadioLinkTest, HangUpMidTransferEndsWithAnOutcomeAndTheNextAttemptStartsCleanly) {
    radio.faults().hangUpAfterRequests = 3;
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    EXPECT_TRUE(link->request(Frames::readRequest(10, 0xA000), 11).ok());
    EXPECT_TRUE(link->request(Frames::readRequest(10, 0xA00A), 11).ok());
    const RadioLink::Reply lost = link->request(Frames::readRequest(10, 0xA014), 11);
    EXPECT_EQ(lost.status, LinkStatus::PortLost);
    EXPECT_FALSE(link->errorString().isEmpty());
    EXPECT_FALSE(link->endCommand());

    radio.faults() = SimFaults();
    connectPort();
    EXPECT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
}

// Written bytes leave the machine before write returns: closing the port right after the end
// command or the burn-in command loses neither.
TEST_F(RadioLinkTest, LastCommandsArriveWhenThePortClosesRightAfter) {
    const struct {
        const char* what;
        HandshakeRule rule;
        QByteArray command;
        bool (*send)(RadioLink&);
        bool leavesProgrammingMode;
    } cases[] = {
        {"end command", LinkTiming::ReadWrite, "DONE", [](RadioLink& l) { return l.endCommand(); },
         true},
        {"burn-in command", LinkTiming::BurnIn, "ssxb",
         [](RadioLink& l) { return l.writeRaw(Frames::burnInCommand()); }, false},
    };
    for (const auto& c : cases) {
        connectPort();
        radio.clearReceivedFrames();
        ASSERT_TRUE(link->handshake(c.rule).ok()) << c.what;
        EXPECT_TRUE(c.send(*link)) << c.what;
        link.reset();
        port.reset();
        EXPECT_TRUE(waitForFrames(2)) << c.what;
        EXPECT_EQ(radio.receivedFrames(), (QList<QByteArray>{"TORVEN", c.command})) << c.what;
        EXPECT_EQ(radio.inProgrammingMode(), !c.leavesProgrammingMode) << c.what;
    }
}

TEST_F(RadioLinkTest, HangUpOfAnIdlePortClosesIt) {
    const QString device = radio.devicePath();
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    ASSERT_GE(descriptorsOpenOn(device), 2); // the port and the radio's own keeper
    QSignalSpy lost(port.get(), &RadioPort::portLost);
    radio.hangUp();
    ASSERT_TRUE(lost.wait(5000));
    EXPECT_TRUE(port->lost());
    EXPECT_FALSE(port->errorString().isEmpty());
    // Closed: nothing left to wake the processor.
    EXPECT_EQ(descriptorsOpenOn(device), 0);
    QTest::qWait(50);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(link->request(Frames::readRequest(10, 0xA000), 11).status, LinkStatus::PortLost);
}

TEST_F(RadioLinkTest, HangUpDuringAWaitEndsItWithPortLost) {
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    radio.faults().silent = true;
    QTimer::singleShot(50, &radio, &RadioSimulator::hangUp);
    const RadioLink::Reply reply = link->request(Frames::readRequest(10, 0xA000), 11, 10s);
    EXPECT_EQ(reply.status, LinkStatus::PortLost); // not NoAnswer after ten seconds
    EXPECT_TRUE(port->lost());
}

TEST_F(RadioLinkTest, PortThatCannotBeOpenedGivesTheReason) {
    PortOpenError error;
    EXPECT_EQ(openSerialPort("/dev/qelta70-no-such-port", &error), nullptr);
    EXPECT_EQ(error.devicePath, "/dev/qelta70-no-such-port");
    EXPECT_EQ(error.reason, qt_error_string(ENOENT)); // the system's reason
}

TEST_F(RadioLinkTest, PortNumberOpensTheDeviceTheSettingsName) {
    TempSettings temp;
    SettingsFile settings(temp.path());
    ASSERT_TRUE(settings.setValue("Ports", "COM2", radio.devicePath(), nullptr));
    port.reset();
    PortOpenError error;
    auto com2 = openPort(settings, 2, &error);
    ASSERT_TRUE(com2) << describe(error).toStdString();
    RadioLink viaCom2(*com2);
    EXPECT_TRUE(viaCom2.handshake(LinkTiming::ReadWrite).ok());
    EXPECT_EQ(openPort(settings, 5, &error), nullptr);
    EXPECT_FALSE(error.reason.isEmpty());
}

TEST_F(RadioLinkTest, EventsAreHandledWhileWaiting) {
    radio.faults().silent = true;
    bool timerRan = false;
    QTimer::singleShot(20, [&] { timerRan = true; });
    link->sendFrame(Frames::entryCode());
    EXPECT_EQ(link->waitForBytes(19, 200ms), 0);
    EXPECT_TRUE(timerRan);
}

} // namespace

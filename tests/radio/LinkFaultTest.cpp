// The link's rules against a port inside the test that misbehaves on purpose: replies in
// pieces, failing writes, a port that disappears, malformed requests, and the handshake rules.
#include "FailingPort.h"
#include "LinkStatusPrinter.h"
#include "SampleFrames.h"
#include "radio/BurnIn.h"
#include "radio/Frames.h"
#include "radio/RadioLink.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Long enough that a reply arriving a few event-loop turns after its request is in time;
// short enough that a silent radio costs little. A test that waits one out has failed.
constexpr std::chrono::milliseconds TestDeadline = 80ms;
constexpr std::chrono::milliseconds LongDeadline = 10s;

QByteArray identReply(char model = Frames::ExpectedModel) {
    QByteArray reply = QByteArray::fromHex("060FA0125C50") + model;
    return reply + QByteArray(Frames::IdentReplyLength - reply.size(), '\0');
}

const QByteArray RecordReply = QByteArray::fromHex("0610FE85FFFF10FE85FFEF");

class LinkFaultTest : public ::testing::Test {
protected:
    FailingPort port;
    RadioLink link{port};
};

TEST(LinkPieces, BytesArrivingInPiecesMakeOneReply) {
    for (int pieces : {2, 3, 11}) {
        FailingPort port;
        RadioLink link(port);
        port.setPieces(pieces);
        int arrivals = 0;
        QObject::connect(&port, &RadioPort::bytesArrived, [&] { ++arrivals; });
        port.answerNext(RecordReply);
        const RadioLink::Reply reply = link.request(ReadA000, 11, LongDeadline);
        ASSERT_EQ(reply.status, LinkStatus::Ok) << pieces;
        EXPECT_EQ(reply.bytes, RecordReply) << pieces;
        EXPECT_EQ(arrivals, pieces);
    }
}

TEST_F(LinkFaultTest, PiecesThatStopShortAreAReplyNotUnderstood) {
    port.setPieces(2);
    port.answerNext(RecordReply.left(10));
    const RadioLink::Reply reply = link.request(ReadA000, 11, TestDeadline);
    EXPECT_EQ(reply.status, LinkStatus::Garbled);
    EXPECT_EQ(reply.bytes, RecordReply.left(10));
    EXPECT_FALSE(port.lost());
}

TEST_F(LinkFaultTest, AFailedWriteEndsTheRequestAndSaysWhy) {
    port.failWrite(1);
    port.answerNext(RecordReply);
    const RadioLink::Reply failed = link.request(ReadA000, 11, LongDeadline);
    EXPECT_EQ(failed.status, LinkStatus::PortLost);
    EXPECT_TRUE(link.errorString().contains("failed write 1")) << link.errorString().toStdString();
    EXPECT_TRUE(port.written().isEmpty());
    // Nothing is held over to the next request.
    EXPECT_TRUE(link.request(ReadA000, 11, LongDeadline).ok());
}

TEST_F(LinkFaultTest, APortLostDuringAWaitEndsItAtOnce) {
    port.answerNext({});
    QTimer::singleShot(20ms, &port, &FailingPort::disappear);
    const RadioLink::Reply reply = link.request(ReadA000, 11, LongDeadline);
    EXPECT_EQ(reply.status, LinkStatus::PortLost); // not NoAnswer after ten seconds
    EXPECT_FALSE(link.errorString().isEmpty());
    // A lost port stays lost; nothing more is written.
    EXPECT_EQ(link.request(ReadA000, 11, LongDeadline).status, LinkStatus::PortLost);
    EXPECT_FALSE(link.endCommand());
    EXPECT_FALSE(link.writeRaw(Frames::burnInCommand()));
    EXPECT_EQ(port.written(), QList<QByteArray>{ReadA000});
}

TEST_F(LinkFaultTest, PiecesStillOnTheirWayWhenThePortIsLostNeverArrive) {
    port.setPieces(3);
    port.answerNext(RecordReply);
    int arrivals = 0;
    QObject::connect(&port, &RadioPort::bytesArrived, [&] {
        if (++arrivals == 1)
            port.disappear();
    });
    EXPECT_EQ(link.request(ReadA000, 11, LongDeadline).status, LinkStatus::PortLost);
    QTest::qWait(20);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(port.bytesWaiting(), 0);
}

TEST_F(LinkFaultTest, APortGoneRightAfterTheRequestLeftEndsItAtOnce) {
    port.answerNext(RecordReply);
    port.disappearAfterWrite(1);
    EXPECT_EQ(link.request(ReadA000, 11, LongDeadline).status, LinkStatus::PortLost);
    EXPECT_EQ(port.written(), QList<QByteArray>{ReadA000});
}

TEST_F(LinkFaultTest, MalformedRequestsAreRefusedBeforeAnythingIsSent) {
    const struct {
        const char* what;
        QByteArray frame;
        int replyLength;
    } cases[] = {
        {"reply length 0", ReadA000, 0},
        {"negative reply length", ReadA000, -1},
        {"empty frame", QByteArray(), 1},
        {"write of 256 bytes", Frames::writeRequest(0xA000, QByteArray(256, 'x')), 1},
        {"read of 0 bytes", Frames::readRequest(0, 0xA000), 1},
        {"read of 256 bytes", Frames::readRequest(256, 0xA000), 257},
    };
    for (const auto& c : cases) {
        port.answerNext(QByteArray(1, Frames::Ack));
        EXPECT_EQ(link.request(c.frame, c.replyLength, LongDeadline).status, LinkStatus::BadRequest)
            << c.what;
    }
    EXPECT_TRUE(port.written().isEmpty());
    EXPECT_FALSE(link.sendFrame(QByteArray()));
    EXPECT_TRUE(port.written().isEmpty());
}

// The handshake rules: how many entry codes, how long each waits, and whether the model byte
// is checked. Each rule runs with the test deadline in place of its own, so silent cases do
// not wait out real deadlines; tries and the model check are the rule's own.
TEST(Handshake, RulesDecideTriesDeadlinesAndTheModelCheck) {
    enum Rule { ReadWrite, BurnIn, TestMode };
    const HandshakeRule rules[] = {LinkTiming::ReadWrite, LinkTiming::BurnIn, LinkTiming::TestMode};
    const QByteArray ident = identReply();
    const QByteArray otherModel = identReply(0x66);
    const struct {
        const char* what;
        Rule rule;
        QList<QByteArray> replies; // one per entry code; empty: silence
        int pieces;
        LinkStatus status;
        int entryCodes;
        int fullWaits;   // tries that waited out the whole deadline
        bool endCommand; // sent after the handshake
    } cases[] = {
        {"read/write: first try", ReadWrite, {ident}, 1, LinkStatus::Ok, 1, 0, false},
        {"read/write: silent", ReadWrite, {}, 1, LinkStatus::NoAnswer, 6, 6, false},
        {"read/write: third try", ReadWrite, {{}, {}, ident}, 1, LinkStatus::Ok, 3, 2, false},
        {"read/write: sixth try",
         ReadWrite,
         {{}, {}, {}, {}, {}, ident},
         1,
         LinkStatus::Ok,
         6,
         5,
         false},
        {"read/write: in pieces", ReadWrite, {ident}, 4, LinkStatus::Ok, 1, 0, false},
        {"read/write: other model", ReadWrite, {otherModel}, 1, LinkStatus::WrongModel, 1, 0, true},
        {"read/write: a byte too many", ReadWrite, QList<QByteArray>(6, ident + '\0'), 1,
         LinkStatus::Garbled, 6, 6, false},
        {"read/write: NAK", ReadWrite, QList<QByteArray>(6, char(0x15) + ident.mid(1)), 1,
         LinkStatus::Refused, 6, 0, false},
        {"read/write: NAK, then silence",
         ReadWrite,
         {char(0x15) + ident.mid(1)},
         1,
         LinkStatus::Refused,
         6,
         5,
         false},
        {"read/write: neither ACK nor NAK", ReadWrite, QList<QByteArray>(6, '\0' + ident.mid(1)), 1,
         LinkStatus::Garbled, 6, 0, false},
        {"read/write: NAK, then the identification",
         ReadWrite,
         {char(0x15) + ident.mid(1), ident},
         1,
         LinkStatus::Ok,
         2,
         0,
         false},
        {"burn-in: silent", BurnIn, {}, 1, LinkStatus::NoAnswer, 4, 4, false},
        {"burn-in: fourth try", BurnIn, {{}, {}, {}, ident}, 1, LinkStatus::Ok, 4, 3, false},
        {"burn-in: other model", BurnIn, {otherModel}, 1, LinkStatus::Ok, 1, 0, false},
        {"burn-in: a byte short", BurnIn, QList<QByteArray>(4, ident.chopped(1)), 2,
         LinkStatus::Garbled, 4, 4, false},
        {"test mode: silent", TestMode, {}, 1, LinkStatus::NoAnswer, 4, 4, false},
        {"test mode: second try", TestMode, {{}, ident}, 3, LinkStatus::Ok, 2, 1, false},
        {"test mode: other model", TestMode, {otherModel}, 1, LinkStatus::WrongModel, 1, 0, true},
    };
    for (const auto& c : cases) {
        FailingPort port;
        RadioLink link(port);
        port.setPieces(c.pieces);
        for (const QByteArray& reply : c.replies)
            port.answerNext(reply);
        HandshakeRule rule = rules[c.rule];
        rule.deadline = TestDeadline;
        QElapsedTimer clock;
        clock.start();
        const RadioLink::Reply reply = link.handshake(rule);
        const qint64 elapsedMs = clock.elapsed();
        EXPECT_EQ(reply.status, c.status) << c.what;
        if (c.status == LinkStatus::Ok || c.status == LinkStatus::WrongModel) {
            EXPECT_EQ(reply.bytes, c.replies.last()) << c.what;
        }
        EXPECT_EQ(port.writesEqualTo(Frames::entryCode()), c.entryCodes) << c.what;
        EXPECT_EQ(port.writesEqualTo(Frames::endCommand()), c.endCommand ? 1 : 0) << c.what;
        EXPECT_EQ(port.written().size(), c.entryCodes + (c.endCommand ? 1 : 0)) << c.what;
        EXPECT_GE(elapsedMs, c.fullWaits * TestDeadline.count()) << c.what;
    }
}

// A reply that came but is not the one asked for is told apart from silence: a NAK is a
// refusal, anything else a reply not understood, at every request.
TEST(Replies, SilenceARefusalAndAGarbledReplyAreToldApart) {
    const struct {
        const char* what;
        QByteArray reply;
        ReplyCheck check;
        LinkStatus status;
    } cases[] = {
        {"silence", {}, ReplyCheck::Exact, LinkStatus::NoAnswer},
        {"NAK", QByteArray(11, char(0x15)), ReplyCheck::Exact, LinkStatus::Refused},
        {"a lone NAK", QByteArray(1, char(0x15)), ReplyCheck::Exact, LinkStatus::Refused},
        {"a byte short", RecordReply.chopped(1), ReplyCheck::Exact, LinkStatus::Garbled},
        {"a byte too many", RecordReply + 'x', ReplyCheck::Exact, LinkStatus::Garbled},
        {"no ACK", 'x' + RecordReply.mid(1), ReplyCheck::Exact, LinkStatus::Garbled},
        {"at least: silence", {}, ReplyCheck::AtLeast, LinkStatus::NoAnswer},
        {"at least: NAK", QByteArray(11, char(0x15)), ReplyCheck::AtLeast, LinkStatus::Refused},
        {"at least: a byte short", RecordReply.chopped(1), ReplyCheck::AtLeast,
         LinkStatus::Garbled},
        {"at least: no ACK", 'x' + RecordReply.mid(1), ReplyCheck::AtLeast, LinkStatus::Garbled},
    };
    for (const auto& c : cases) {
        FailingPort port;
        RadioLink link(port);
        port.answerNext(c.reply);
        EXPECT_EQ(link.request(ReadA000, 11, TestDeadline, c.check).status, c.status) << c.what;
    }
}

// A stop asked for ends a wait in progress at once and lets no further request out; the end
// command still goes, so the radio can be told to leave programming mode.
TEST(LinkStopTest, EndsTheWaitAndSendsNothingMoreButTheEndCommand) {
    FailingPort port;
    LinkStop stop;
    RadioLink link(port, &stop);
    port.answerNext({}); // a silent radio: without the stop the wait lasts ten seconds
    QTimer::singleShot(20ms, &stop, &LinkStop::request);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(link.request(ReadA000, 11, LongDeadline).status, LinkStatus::Stopped);
    EXPECT_LT(clock.elapsed(), LongDeadline.count());
    HandshakeRule rule = LinkTiming::ReadWrite;
    EXPECT_EQ(link.handshake(rule).status, LinkStatus::Stopped);
    EXPECT_EQ(link.request(ReadA000, 11, LongDeadline).status, LinkStatus::Stopped);
    EXPECT_TRUE(link.endCommand());
    EXPECT_EQ(port.written(), (QList<QByteArray>{ReadA000, Frames::endCommand()}));
}

// Burn-in: the handshake is answered, the letters cannot be written: no success.
TEST(BurnInTest, LettersThatCannotBeWrittenAreNoSuccess) {
    FailingPort port;
    RadioLink link(port);
    port.answerNext(identReply());
    port.failWrite(2); // the burn-in letters, after the entry code
    const RadioResult result = BurnIn::run(link);
    EXPECT_EQ(result.outcome, RadioOutcome::PortLost);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(port.written(), QList<QByteArray>{Frames::entryCode()});
}

TEST(Handshake, EndsAtOnceWhenThePortFailsOrDisappears) {
    const struct {
        const char* what;
        void (*fault)(FailingPort&);
        int entryCodes;
    } cases[] = {
        {"first write fails", [](FailingPort& p) { p.failWrite(1); }, 0},
        {"second write fails", [](FailingPort& p) { p.failWrite(2); }, 1},
        {"gone after the first entry code", [](FailingPort& p) { p.disappearAfterWrite(1); }, 1},
        {"gone after the third", [](FailingPort& p) { p.disappearAfterWrite(3); }, 3},
    };
    for (const auto& c : cases) {
        FailingPort port;
        RadioLink link(port);
        c.fault(port);
        HandshakeRule rule = LinkTiming::ReadWrite;
        rule.deadline = TestDeadline;
        EXPECT_EQ(link.handshake(rule).status, LinkStatus::PortLost) << c.what;
        EXPECT_EQ(port.writesEqualTo(Frames::entryCode()), c.entryCodes) << c.what;
        EXPECT_FALSE(link.errorString().isEmpty()) << c.what;
    }
}

} // namespace

/*
 * Carries out the request and reply exchange with the radio over a RadioPort. Each request clears
 * the input and writes its frame, waits in a local event loop until the reply is complete, the
 * deadline passes, the port is lost or a stop is asked, and then sorts the bytes into a
 * LinkStatus. waitUntil is the one waiting primitive, and waitForBytes, takeLongerReply and
 * request are built on it. handshake repeats the entry-code request, and failure turns a reply
 * that is not what was asked for into its status.
 */
#include "radio/RadioLink.h"

#include "radio/Frames.h"
#include "radio/RadioPort.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool RadioLink::sendFrame(const QByteArray& frame) {
    if (frame.isEmpty())
        return false;
    // Bytes left from an earlier reply are dropped first, so that they are not counted as part of
    // this request's reply.
    m_port.discardInput();
    return m_port.write(frame);
}

template <typename Done> void RadioLink::waitUntil(Done done, std::chrono::milliseconds deadline) {
    const QDeadlineTimer until(deadline, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &RadioPort::portLost, &loop, &QEventLoop::quit);
    // Connected before the flag is looked at: a stop asked for in between reaches this loop.
    if (m_stop)
        QObject::connect(m_stop, &LinkStop::requested, &loop, &QEventLoop::quit);
    // The loop wakes on every arrival but quits only once the condition holds, so partial replies
    // keep it waiting.
    QObject::connect(&m_port, &RadioPort::bytesArrived, &loop, [&] {
        if (done())
            loop.quit();
    });
    // A quit can come from the timer, a lost port, a stop or the condition, so all four are
    // checked again after each run of the loop.
    while (!done() && !m_port.lost() && !stopped() && !until.hasExpired()) {
        // The timer is restarted with what is left of the one deadline, clamped at zero, so that
        // many wakes never stretch the total wait.
        timer.start(std::max<qint64>(0, until.remainingTime()));
        loop.exec();
    }
}

qint64 RadioLink::waitForBytes(qint64 count, std::chrono::milliseconds deadline) {
    waitUntil([&] { return m_port.bytesWaiting() == count; }, deadline);
    return m_port.bytesWaiting();
}

// Waits for at least `length` bytes, then for the rest of a longer reply until the line has
// been quiet for a moment or the deadline has passed (a line that keeps talking cannot hold
// the request); empty when fewer than `length` bytes came.
QByteArray RadioLink::takeLongerReply(qint64 length, std::chrono::milliseconds deadline) {
    // The deadline is taken before the first wait, so the trailing gaps share it: with 500 ms, a
    // reply that reaches its length at 120 ms can collect more only until 500 ms.
    const QDeadlineTimer until(deadline, Qt::PreciseTimer);
    waitUntil([&] { return m_port.bytesWaiting() >= length; }, deadline);
    if (m_port.bytesWaiting() < length)
        return {};
    QByteArray reply = m_port.takeAll();
    while (!until.hasExpired() && !stopped()) {
        // Each further wait lasts at most TrailingBytesGap, or less when the deadline is nearer,
        // and any new bytes start another gap.
        waitUntil(
            [&] { return m_port.bytesWaiting() > 0; },
            std::min(LinkTiming::TrailingBytesGap, std::chrono::ceil<std::chrono::milliseconds>(
                                                       until.remainingTimeAsDuration())));
        if (m_port.bytesWaiting() == 0)
            break;
        reply += m_port.takeAll();
    }
    return reply;
}

// The order decides the status: a lost port beats a stop, and a stop beats anything read. Then an
// empty reply is NoAnswer, a first byte of NAK is Refused and any other reply is Garbled.
LinkStatus RadioLink::failure(const QByteArray& reply) const {
    if (m_port.lost())
        return LinkStatus::PortLost;
    if (stopped())
        return LinkStatus::Stopped;
    if (reply.isEmpty())
        return LinkStatus::NoAnswer;
    return reply.at(0) == Frames::Nak ? LinkStatus::Refused : LinkStatus::Garbled;
}

RadioLink::Reply RadioLink::request(const QByteArray& frame, int replyLength,
                                    std::chrono::milliseconds deadline, ReplyCheck check) {
    if (frame.isEmpty() || replyLength < 1)
        return {LinkStatus::BadRequest, {}};
    if (stopped())
        return {LinkStatus::Stopped, {}};
    if (!sendFrame(frame))
        return {LinkStatus::PortLost, {}};
    if (check != ReplyCheck::Exact) {
        QByteArray reply = takeLongerReply(replyLength, deadline);
        if (reply.size() < replyLength ||
            (check == ReplyCheck::AtLeast && reply.at(0) != Frames::Ack)) {
            // takeLongerReply takes nothing when too few bytes came, so the partial bytes are
            // fetched here. A lone NAK to an AtLeast request then ends as Refused rather than
            // NoAnswer.
            if (reply.isEmpty())
                reply = m_port.takeAll(); // what came of a reply too short
            return {failure(reply), reply};
        }
        return {LinkStatus::Ok, reply};
    }
    waitForBytes(replyLength, deadline);
    const QByteArray reply = m_port.takeAll();
    // A reply of the right length is at least one byte long, so at(0) is reached only when a byte
    // exists.
    if (reply.size() != replyLength || reply.at(0) != Frames::Ack)
        return {failure(reply), reply};
    return {LinkStatus::Ok, reply};
}

RadioLink::Reply RadioLink::handshake(const HandshakeRule& rule) {
    Reply unanswered{LinkStatus::NoAnswer, {}};
    for (int attempt = 0; attempt < rule.tries; ++attempt) {
        Reply reply = request(Frames::entryCode(), Frames::IdentReplyLength, rule.deadline);
        // A lost port or a stop ends every try at once, because repeating cannot help.
        if (reply.status == LinkStatus::PortLost || reply.status == LinkStatus::Stopped)
            return reply;
        // A NoAnswer try does not overwrite an earlier Refused or Garbled reply, so the last reply
        // that came is the one reported.
        if (reply.status == LinkStatus::Refused || reply.status == LinkStatus::Garbled)
            unanswered = reply;
        if (!reply.ok())
            continue;
        if (rule.checkModel && reply.bytes.at(Frames::IdentModelByte) != Frames::ExpectedModel) {
            // The end command takes the radio of the wrong model back out of programming mode
            // before the link gives up.
            endCommand();
            return {LinkStatus::WrongModel, reply.bytes};
        }
        return reply;
    }
    return unanswered;
}

bool RadioLink::endCommand() { return m_port.write(Frames::endCommand()); }

bool RadioLink::writeRaw(const QByteArray& bytes) { return m_port.write(bytes); }

QString RadioLink::errorString() const { return m_port.errorString(); }

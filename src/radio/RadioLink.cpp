#include "RadioLink.h"

#include "Frames.h"
#include "RadioPort.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool RadioLink::SendFrame(const QByteArray& frame) {
    if (frame.isEmpty())
        return false;
    m_port.discardInput();
    return m_port.write(frame);
}

qint64 RadioLink::WaitForBytes(qint64 count, std::chrono::milliseconds deadline) {
    const QDeadlineTimer until(deadline, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &RadioPort::portLost, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &RadioPort::bytesArrived, &loop, [&] {
        if (m_port.bytesWaiting() == count)
            loop.quit();
    });
    while (m_port.bytesWaiting() != count && !m_port.lost() && !until.hasExpired()) {
        timer.start(std::max<qint64>(0, until.remainingTime()));
        loop.exec();
    }
    return m_port.bytesWaiting();
}

LinkStatus RadioLink::failure() const {
    return m_port.lost() ? LinkStatus::PortLost : LinkStatus::NoAnswer;
}

RadioLink::Reply RadioLink::request(const QByteArray& frame, int replyLength,
                                    std::chrono::milliseconds deadline) {
    if (frame.isEmpty() || replyLength < 1)
        return {LinkStatus::BadRequest, {}};
    if (!SendFrame(frame))
        return {LinkStatus::PortLost, {}};
    if (WaitForBytes(replyLength, deadline) != replyLength)
        return {failure(), {}};
    const QByteArray reply = m_port.takeAll();
    if (reply.size() != replyLength || reply.at(0) != Frames::Ack)
        return {failure(), reply};
    return {LinkStatus::Ok, reply};
}

RadioLink::Reply RadioLink::handshake(const HandshakeRule& rule) {
    for (int attempt = 0; attempt < rule.tries; ++attempt) {
        Reply reply = request(Frames::EntryCode(), Frames::IdentReplyLength, rule.deadline);
        if (reply.status == LinkStatus::PortLost)
            return reply;
        if (!reply.ok())
            continue;
        if (rule.checkModel && reply.bytes.at(Frames::IdentModelByte) != Frames::ExpectedModel) {
            EndCommand();
            return {LinkStatus::WrongModel, reply.bytes};
        }
        return reply;
    }
    return {LinkStatus::NoAnswer, {}};
}

bool RadioLink::EndCommand() { return m_port.write(Frames::EndCommand()); }

bool RadioLink::writeRaw(const QByteArray& bytes) { return m_port.write(bytes); }

QString RadioLink::errorString() const { return m_port.errorString(); }

/*
 * A test serial port that records each write, fails a chosen write (m_failingWrite) or vanishes
 * after one (m_disappearingWrite), and answers each write with the next scripted reply. A reply
 * arrives later by timer in up to m_pieces parts, each appended to m_input and announced with
 * bytesArrived, and takeAll hands over and empties what has arrived. Once lost, writes fail and
 * pending deliveries stop.
 */
#include "FailingPort.h"

#include <QTimer>

void FailingPort::answerNext(const QByteArray& reply, std::chrono::milliseconds delay) {
    m_script.append({reply, delay});
}

void FailingPort::disappear() {
    // portLost is emitted only once, however often this is called.
    if (m_lost)
        return;
    m_lost = true;
    m_error = QStringLiteral("The test port disappeared");
    m_input.clear();
    emit portLost();
}

bool FailingPort::write(const QByteArray& bytes) {
    if (m_lost)
        return false;
    // m_writes counts from 1; the failing write is neither recorded nor uses up a scripted reply.
    if (++m_writes == m_failingWrite) {
        m_error = QStringLiteral("The test port failed write %1").arg(m_writes);
        return false;
    }
    m_written.append(bytes);
    // The write that makes the port vanish is still recorded and reported as a success.
    if (m_writes == m_disappearingWrite) {
        disappear();
        return true;
    }
    if (!m_script.isEmpty()) {
        const Scripted next = m_script.takeFirst();
        // An empty reply uses up its script entry without delivering anything.
        if (!next.reply.isEmpty())
            QTimer::singleShot(next.delay, this,
                               [this, reply = next.reply] { deliver(reply, m_pieces); });
    }
    return true;
}

QByteArray FailingPort::takeAll() {
    QByteArray all;
    all.swap(m_input);
    return all;
}

void FailingPort::deliver(const QByteArray& rest, int piecesLeft) {
    if (m_lost || rest.isEmpty())
        return;
    // An even share of what is left, the remainder in the last piece.
    const qsizetype size =
        piecesLeft <= 1 ? rest.size() : std::max<qsizetype>(1, rest.size() / piecesLeft);
    m_input += rest.left(size);
    emit bytesArrived();
    if (size < rest.size())
        QTimer::singleShot(
            0, this, [this, more = rest.mid(size), piecesLeft] { deliver(more, piecesLeft - 1); });
}

#pragma once

#include "radio/RadioPort.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>

// A RadioPort inside the test process that misbehaves on purpose: it answers each write with
// the next scripted reply, delivered in pieces on separate turns of the event loop, and fails
// a write or disappears when told to.
class FailingPort : public RadioPort {
public:
    using RadioPort::RadioPort;

    // The reply to the next write that has none yet, arriving `delay` after the write. An
    // empty reply is silence; writes beyond the script get none.
    void answerNext(const QByteArray& reply,
                    std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Replies arrive in this many pieces (at least 1), one per turn of the event loop.
    void setPieces(int pieces) { m_pieces = std::max(1, pieces); }
    // Write number n (counted from 1) fails; the port itself stays usable.
    void failWrite(int n) { m_failingWrite = n; }
    // Write number n (counted from 1) goes out, then the port disappears before any reply.
    void disappearAfterWrite(int n) { m_disappearingWrite = n; }
    // The port disappears now: portLost, and every call fails from here on.
    void disappear();

    // Every write that went out, in order.
    const QList<QByteArray>& written() const { return m_written; }
    int writesEqualTo(const QByteArray& bytes) const { return int(m_written.count(bytes)); }

    void discardInput() override { m_input.clear(); }
    bool write(const QByteArray& bytes) override;
    qint64 bytesWaiting() override { return m_input.size(); }
    QByteArray takeAll() override;
    bool lost() const override { return m_lost; }
    QString errorString() const override { return m_error; }

private:
    void deliver(const QByteArray& rest, int piecesLeft);

    struct Scripted {
        QByteArray reply;
        std::chrono::milliseconds delay;
    };
    QList<Scripted> m_script;
    int m_pieces = 1;
    int m_failingWrite = 0;
    int m_disappearingWrite = 0;
    int m_writes = 0;
    QList<QByteArray> m_written;
    QByteArray m_input;
    bool m_lost = false;
    QString m_error;
};

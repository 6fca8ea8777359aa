#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>

class RadioPort;

// How a radio operation ended.
enum class LinkStatus {
    Ok,
    NoAnswer,   // no reply of the expected length starting with ACK before the deadline
    WrongModel, // the radio is of another model (EndCommand already sent)
    PortLost,   // the port failed or disappeared
    BadRequest, // the caller's request was malformed (empty frame, reply length below 1);
                // nothing was sent
    Refused,    // the radio replied with NAK
    Garbled,    // a reply came that is not what was asked for: too short, too long, or
                // starting with neither ACK nor NAK
    Stopped,    // the link was told to stop (LinkStop); nothing more was sent
};

// Tells a link that works on another thread to give up at once: a wait in progress ends, and
// no further request is sent (the end command still is). Asked from the thread that made it.
class LinkStop : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void request() {
        m_requested.store(true);
        emit requested();
    }
    bool isRequested() const { return m_requested.load(); }

signals:
    void requested();

private:
    std::atomic<bool> m_requested{false};
};

// The handshake's tries, reply deadline and whether it checks the model byte.
struct HandshakeRule {
    int tries;
    std::chrono::milliseconds deadline;
    bool checkModel;
};

namespace LinkTiming {
using namespace std::chrono_literals;
constexpr std::chrono::milliseconds Deadline = 500ms;      // reading and writing
constexpr std::chrono::milliseconds ShortDeadline = 300ms; // test mode and burn-in
constexpr HandshakeRule ReadWrite{6, Deadline, true};
constexpr HandshakeRule BurnIn{4, ShortDeadline, false};
constexpr HandshakeRule TestMode{4, ShortDeadline, true};
// After a reply that may be longer than asked for has reached its length, bytes still on their
// way are awaited this long after the last one, so that none spills into the next request.
constexpr std::chrono::milliseconds TrailingBytesGap = 10ms;
} // namespace LinkTiming

// What a request accepts as its reply.
enum class ReplyCheck {
    Exact,               // exactly the reply length, starting with ACK
    AtLeast,             // the reply length or more, starting with ACK
    AtLeastAnyFirstByte, // the reply length or more, whatever the first byte
};

// The request/reply exchange with the radio over one open port. Every wait runs a local event
// loop that wakes on arriving bytes, on a lost port and on its deadline (monotonic clock), so
// the window stays live and the processor idle; a write returns once its bytes have left the
// machine. Requests are strictly sequential.
class RadioLink {
public:
    // With a `stop`, the link gives up once it is requested (LinkStatus::Stopped).
    explicit RadioLink(RadioPort& port, const LinkStop* stop = nullptr)
        : m_port(port), m_stop(stop) {}

    struct Reply {
        LinkStatus status = LinkStatus::NoAnswer;
        QByteArray bytes;
        bool ok() const { return status == LinkStatus::Ok; }
    };

    // Drops every byte received so far, then writes the frame; false for an empty frame or
    // when the port failed.
    bool sendFrame(const QByteArray& frame);

    // Waits until exactly `count` bytes wait, the deadline passes or the port is lost; returns
    // the number of bytes waiting then. More bytes than expected are not trimmed.
    qint64 waitForBytes(qint64 count, std::chrono::milliseconds deadline);

    // One request: the reply must be exactly `replyLength` bytes starting with ACK, or, with
    // ReplyCheck::AtLeast, at least that many starting with ACK, or, with
    // ReplyCheck::AtLeastAnyFirstByte, at least that many bytes of any kind (a longer reply
    // is returned whole). Silence is NoAnswer, a NAK Refused, any other reply Garbled. An empty
    // frame (what Frames gives for a request it cannot lay out) or a reply length below 1 ends with
    // BadRequest before anything is sent.
    Reply request(const QByteArray& frame, int replyLength,
                  std::chrono::milliseconds deadline = LinkTiming::Deadline,
                  ReplyCheck check = ReplyCheck::Exact);

    // Puts the radio into programming mode; on success the reply holds the IdentReply. A wrong
    // model byte (when checked) sends the EndCommand and ends with WrongModel. When no try is
    // answered, the last reply that came (Refused or Garbled) says how, else NoAnswer.
    Reply handshake(const HandshakeRule& rule);

    // Ends programming mode: written as is; no reply is awaited. Once it returns true the
    // command has left the machine, so the port may be closed at once.
    bool endCommand();

    // Writes bytes without touching the input (Frames::burnInCommand()).
    bool writeRaw(const QByteArray& bytes);

    QString errorString() const;

    bool stopped() const { return m_stop && m_stop->isRequested(); }

private:
    // Why a request whose reply `reply` is not what was asked for failed.
    LinkStatus failure(const QByteArray& reply = {}) const;
    // Waits until `done` holds, the deadline passes or the port is lost.
    template <typename Done> void waitUntil(Done done, std::chrono::milliseconds deadline);
    QByteArray takeLongerReply(qint64 length, std::chrono::milliseconds deadline);

    RadioPort& m_port;
    const LinkStop* m_stop;
};

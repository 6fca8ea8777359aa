#pragma once

#include <QByteArray>
#include <QString>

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
    explicit RadioLink(RadioPort& port) : m_port(port) {}

    struct Reply {
        LinkStatus status = LinkStatus::NoAnswer;
        QByteArray bytes;
        bool ok() const { return status == LinkStatus::Ok; }
    };

    // Drops every byte received so far, then writes the frame; false for an empty frame or
    // when the port failed.
    bool SendFrame(const QByteArray& frame);

    // Waits until exactly `count` bytes wait, the deadline passes or the port is lost; returns
    // the number of bytes waiting then. More bytes than expected are not trimmed.
    qint64 WaitForBytes(qint64 count, std::chrono::milliseconds deadline);

    // One request: the reply must be exactly `replyLength` bytes starting with ACK, or, with
    // ReplyCheck::AtLeast, at least that many starting with ACK, or, with
    // ReplyCheck::AtLeastAnyFirstByte, at least that many bytes of any kind (a longer reply
    // is returned whole). An empty frame (what Frames gives for a request it cannot lay out) or a
    // reply length below 1 ends with BadRequest before anything is sent.
    Reply request(const QByteArray& frame, int replyLength,
                  std::chrono::milliseconds deadline = LinkTiming::Deadline,
                  ReplyCheck check = ReplyCheck::Exact);

    // Puts the radio into programming mode; on success the reply holds the IdentReply. A wrong
    // model byte (when checked) sends the EndCommand and ends with WrongModel.
    Reply handshake(const HandshakeRule& rule);

    // Ends programming mode: written as is; no reply is awaited. Once it returns true the
    // command has left the machine, so the port may be closed at once.
    bool EndCommand();

    // Writes bytes without touching the input (Frames::BurnInCommand()).
    bool writeRaw(const QByteArray& bytes);

    QString errorString() const;

private:
    LinkStatus failure() const;
    // Waits until `done` holds, the deadline passes or the port is lost.
    template <typename Done> void waitUntil(Done done, std::chrono::milliseconds deadline);
    QByteArray takeLongerReply(qint64 length, std::chrono::milliseconds deadline);

    RadioPort& m_port;
};

#pragma once

#include <QString>

class RadioLink;
enum class LinkStatus;

// How a radio operation ended: the read, the write, the burn-in command and the test mode's
// read-out and write all end with one of these.
enum class RadioOutcome {
    Success,
    NoAnswer,      // no identification reply to any entry code
    WrongModel,    // the radio is of another model (the end command was sent)
    RequestFailed, // a later request got no complete reply starting with ACK
    PortLost,      // the port failed or disappeared
    Refused,       // the radio replied with NAK
    NotUnderstood, // a reply came that was not what was asked for (too short, too long, an
                   // unknown first byte)
    Stopped,       // stopped on request before it ended (the tool's second Ctrl+C)
};

// Where an operation stood when the link reported its status: silence to the handshake means
// no radio answers, silence to a later request that the radio stopped answering.
enum class RadioStep { Handshake, Request };

// The outcome of an operation whose link reported `status` at `step`.
[[nodiscard]] RadioOutcome outcomeOf(LinkStatus status, RadioStep step);

// A short reason for an outcome that is no success, as the tool and the Several Radios window
// show it ("no answer from the radio; ..."); `reason` is the port's, for a lost port. The
// empty text for Success.
[[nodiscard]] QString outcomeText(RadioOutcome outcome, const QString& reason);

// A text on one line: its line breaks become "; ".
[[nodiscard]] QString oneLine(const QString& text);

// How long a radio took, as results and logs show it: "2.6 s".
[[nodiscard]] QString durationText(qint64 ms);

// What the result of every radio operation holds.
struct RadioResult {
    RadioOutcome outcome = RadioOutcome::NoAnswer;
    QString reason; // the port's reason when it was lost

    bool ok() const { return outcome == RadioOutcome::Success; }

    // Ends the result with the link's `status` at `step`, taking the port's reason when it was
    // lost.
    void endWith(const RadioLink& link, LinkStatus status, RadioStep step);
};

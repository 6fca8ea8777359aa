/*
 * Maps a link's LinkStatus to the outcome that an operation reports, and turns outcomes into the
 * short, translated texts that users see. The text helpers also format durations and fold several
 * lines onto one line. endWith joins the mapping to a RadioResult and keeps the port's error text
 * only for a lost port.
 */
#include "radio/RadioOutcome.h"

#include "radio/RadioLink.h"

#include <QCoreApplication>
#include <QRegularExpression>

RadioOutcome outcomeOf(LinkStatus status, RadioStep step) {
    switch (status) {
    case LinkStatus::Ok:
        return RadioOutcome::Success;
    case LinkStatus::NoAnswer:
        // The same silence means different things depending on when it comes: before the handshake
        // no radio answered, and later the radio stopped answering.
        return step == RadioStep::Handshake ? RadioOutcome::NoAnswer : RadioOutcome::RequestFailed;
    case LinkStatus::BadRequest:
        return RadioOutcome::RequestFailed;
    case LinkStatus::WrongModel:
        return RadioOutcome::WrongModel;
    case LinkStatus::PortLost:
        return RadioOutcome::PortLost;
    case LinkStatus::Refused:
        return RadioOutcome::Refused;
    case LinkStatus::Garbled:
        return RadioOutcome::NotUnderstood;
    case LinkStatus::Stopped:
        return RadioOutcome::Stopped;
    }
    // Reached only by a value outside the enumerators, since every enumerator returns inside the
    // switch.
    return RadioOutcome::RequestFailed;
}

void RadioResult::endWith(const RadioLink& link, LinkStatus status, RadioStep step) {
    outcome = outcomeOf(status, step);
    // The reason is cleared for every other outcome, so a reused result keeps no stale port error.
    reason = outcome == RadioOutcome::PortLost ? link.errorString() : QString();
}

// The value is shown with one decimal in seconds, so 2600 ms becomes "2.6 s".
QString durationText(qint64 ms) { return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 1); }

QString outcomeText(RadioOutcome outcome, const QString& reason) {
    // The texts are only marked for extraction by QT_TRANSLATE_NOOP and are translated here at run
    // time, in the "RadioOutcome" context.
    const auto text = [](const char* source) {
        return QCoreApplication::translate("RadioOutcome", source);
    };
    switch (outcome) {
    case RadioOutcome::Success:
        return {};
    case RadioOutcome::NoAnswer:
        return text(QT_TRANSLATE_NOOP(
            "RadioOutcome", "no answer from the radio; check the cable and that it is on"));
    case RadioOutcome::WrongModel:
        return text(QT_TRANSLATE_NOOP("RadioOutcome", "the radio is not a QELTA70"));
    case RadioOutcome::RequestFailed:
        return text(QT_TRANSLATE_NOOP("RadioOutcome", "the radio stopped answering"));
    // The port's own reason is appended after the colon and is left untranslated.
    case RadioOutcome::PortLost:
        return text(QT_TRANSLATE_NOOP("RadioOutcome", "the connection to the radio was lost: ")) +
               reason;
    case RadioOutcome::Refused:
        return text(QT_TRANSLATE_NOOP("RadioOutcome", "the radio refused the request"));
    case RadioOutcome::NotUnderstood:
        return text(QT_TRANSLATE_NOOP("RadioOutcome", "the radio's reply was not understood"));
    case RadioOutcome::Stopped:
        return text(QT_TRANSLATE_NOOP("RadioOutcome", "unfinished"));
    }
    return {};
}

QString oneLine(const QString& text) {
    // Whitespace on both sides of a break is taken along, so "a \n\n  b" becomes "a; b" with one
    // separator.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*\\n\\s*"));
    return QString(text).replace(lineBreaks, QStringLiteral("; "));
}

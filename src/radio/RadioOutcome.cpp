#include "radio/RadioOutcome.h"

#include "radio/RadioLink.h"

RadioOutcome outcomeOf(LinkStatus status, RadioStep step) {
    switch (status) {
    case LinkStatus::Ok:
        return RadioOutcome::Success;
    case LinkStatus::NoAnswer:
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
    return RadioOutcome::RequestFailed;
}

void RadioResult::endWith(const RadioLink& link, LinkStatus status, RadioStep step) {
    outcome = outcomeOf(status, step);
    reason = outcome == RadioOutcome::PortLost ? link.errorString() : QString();
}

QString durationText(qint64 ms) { return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 1); }

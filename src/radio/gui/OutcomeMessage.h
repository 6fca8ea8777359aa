#pragma once

#include "radio/RadioOutcome.h"
#include "ui/Prompts.h"

#include <optional>

// What a radio dialog says when a job ended: nothing on success, else the dialog's own message
// for one of the three ways a job fails. The one place that sorts the outcomes for the window.
struct OutcomeMessages {
    // Each is given the result's reason (the port's words; empty unless the port was lost).
    using Make = MessageRequest (*)(const QString& reason);
    Make failed;     // no answer, a request failed, refused, not understood, stopped
    Make lost;       // the port was lost (cable pulled, device gone)
    Make wrongModel; // the radio is of another model
};

inline std::optional<MessageRequest> outcomeMessage(const RadioResult& result,
                                                    const OutcomeMessages& messages) {
    switch (result.outcome) {
    case RadioOutcome::Success:
        return std::nullopt;
    case RadioOutcome::NoAnswer:
    case RadioOutcome::RequestFailed:
    case RadioOutcome::Refused:
    case RadioOutcome::NotUnderstood:
    case RadioOutcome::Stopped:
        return messages.failed(result.reason);
    case RadioOutcome::PortLost:
        return messages.lost(result.reason);
    case RadioOutcome::WrongModel:
        return messages.wrongModel(result.reason);
    }
    return std::nullopt;
}

#pragma once

#include "radio/RadioOutcome.h"

class RadioLink;

// The burn-in command: a short handshake that does not check the model, then the burn-in
// letters, which the radio does not answer; no end command follows.
namespace BurnIn {

// Success: the command was sent. NoAnswer: no try of the handshake was answered.
// PortLost: the port failed (its reason in the result).
[[nodiscard]] RadioResult run(RadioLink& link);

} // namespace BurnIn

/*
 * Lets googletest print a link status or a radio operation's outcome by its enumerator's name in
 * failure messages, rather than as a bare number. The two overloads work alike but map different
 * sets of names, such as BadRequest and Garbled for a link against RequestFailed and NotUnderstood
 * for an outcome.
 */
#pragma once

#include "radio/RadioLink.h"
#include "radio/RadioOutcome.h"

#include <ostream>

// Readable failure messages for a link's status and a radio operation's outcome.
inline void PrintTo(LinkStatus status, std::ostream* os) {
    // Each case returns, so only a value that no case names reaches the line after the switch; it
    // prints as the type with its number, e.g. "LinkStatus(9)".
    switch (status) {
    case LinkStatus::Ok:
        *os << "Ok";
        return;
    case LinkStatus::NoAnswer:
        *os << "NoAnswer";
        return;
    case LinkStatus::WrongModel:
        *os << "WrongModel";
        return;
    case LinkStatus::PortLost:
        *os << "PortLost";
        return;
    case LinkStatus::BadRequest:
        *os << "BadRequest";
        return;
    case LinkStatus::Refused:
        *os << "Refused";
        return;
    case LinkStatus::Garbled:
        *os << "Garbled";
        return;
    case LinkStatus::Stopped:
        *os << "Stopped";
        return;
    }
    *os << "LinkStatus(" << int(status) << ')';
}

// The same scheme for outcomes, with "RadioOutcome(n)" for an unnamed value.
inline void PrintTo(RadioOutcome outcome, std::ostream* os) {
    switch (outcome) {
    case RadioOutcome::Success:
        *os << "Success";
        return;
    case RadioOutcome::NoAnswer:
        *os << "NoAnswer";
        return;
    case RadioOutcome::WrongModel:
        *os << "WrongModel";
        return;
    case RadioOutcome::RequestFailed:
        *os << "RequestFailed";
        return;
    case RadioOutcome::PortLost:
        *os << "PortLost";
        return;
    case RadioOutcome::Refused:
        *os << "Refused";
        return;
    case RadioOutcome::NotUnderstood:
        *os << "NotUnderstood";
        return;
    case RadioOutcome::Stopped:
        *os << "Stopped";
        return;
    }
    *os << "RadioOutcome(" << int(outcome) << ')';
}

#pragma once

#include "radio/RadioLink.h"

#include <ostream>

// Readable failure messages for a link's outcome.
inline void PrintTo(LinkStatus status, std::ostream* os) {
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
    }
    *os << "LinkStatus(" << int(status) << ')';
}

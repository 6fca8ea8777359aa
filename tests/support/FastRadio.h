#pragma once

#include "RadioSimulator.h"

#include <gtest/gtest.h>

// Starts a simulated radio on its pseudo-terminal answering as fast as it can (no line speed
// emulated), for tests that are about what is said, not about timing.
inline ::testing::AssertionResult startFast(RadioSimulator& radio) {
    QString error;
    if (!radio.start(&error))
        return ::testing::AssertionFailure() << error.toStdString();
    SimSettings fast;
    fast.baudRate = 0;
    radio.configure(fast);
    return ::testing::AssertionSuccess();
}

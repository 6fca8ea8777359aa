#pragma once

#include <chrono>

// The serial line to the radio: its speed and how long bytes take on it. Header only, so the
// simulated radio (which does not link the program's code) shares the same facts.
namespace SerialLine {

constexpr int BitsPerSecond = 4800;
constexpr int BitsPerByte = 10; // start bit, 8 data bits, stop bit

// The time `bytes` bytes take on a line running at `bitsPerSecond`.
constexpr std::chrono::microseconds wireTime(long long bytes, int bitsPerSecond = BitsPerSecond) {
    return std::chrono::microseconds(
        bitsPerSecond <= 0 ? 0 : bytes * BitsPerByte * 1'000'000LL / bitsPerSecond);
}

} // namespace SerialLine

#pragma once

#include <array>
#include <cstdint>

namespace MemoryImage {
struct AlignValues;
}

// The sixteen alignment values: the one description the memory image's alignment blocks and
// the alignment dialogs are built from (the dialogs name and label them, AlignFieldLabels).
namespace AlignFields {

struct Field {
    uint16_t address;    // where the radio keeps the value
    uint8_t designValue; // what the initialising write puts in unless it is changed
    uint8_t& (*value)(MemoryImage::AlignValues& values); // the value in AlignValues
};

constexpr int Count = 16;

// Every field in the dialogs' order (their tab order): the transmit-frequency value, the
// battery-low level and the six levels and deviations in pairs (high and low power, CTCSS
// wide and narrow, DCS wide and narrow), then the deviation points 1..8.
const std::array<Field, Count>& all();

// True for the deviation points 1..8.
bool isDeviation(const Field& field);

// The values a radio is designed with.
MemoryImage::AlignValues designValues();

} // namespace AlignFields

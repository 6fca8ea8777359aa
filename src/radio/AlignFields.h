#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace MemoryImage {
struct AlignValues;
}

// The sixteen alignment values as the program shows them: the one description the write
// dialog, the test-mode dialog and the memory image's alignment blocks are built from.
namespace AlignFields {

struct Field {
    const char* name;         // the write dialog's field, also named in its messages
    const char* testModeName; // the test-mode dialog's field; nullptr: that dialog has none
    QString label;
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

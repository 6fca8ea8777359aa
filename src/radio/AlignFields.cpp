/*
 * Holds the one table of the sixteen alignment fields, each with its radio address, its design
 * value and an accessor into AlignValues. The deviation test and the design values are derived
 * from that table. The table is built once, on the first call to all(), and the other functions
 * only read it.
 */
#include "radio/AlignFields.h"

#include "radio/MemoryImage.h"

namespace AlignFields {

namespace {

using MemoryImage::AlignValues;

// Points count from 1, so point 1 is deviation[0] at DeviationAddress and point 8 is deviation[7]
// at DeviationAddress + 7.
template <int Point> uint8_t& deviation(AlignValues& v) { return v.deviation[Point - 1]; }

template <int Point> Field deviationField(uint8_t designValue) {
    return {uint16_t(MemoryImage::DeviationAddress + Point - 1), designValue, &deviation<Point>};
}

} // namespace

const std::array<Field, Count>& all() {
    using namespace MemoryImage;
    // Captureless lambdas convert to the plain function pointer that Field::value needs, as
    // deviation<Point> does.
    static const std::array<Field, Count> fields = {{
        {TxFrequencyValueAddress, 200, [](AlignValues& v) -> uint8_t& { return v.txFrequency; }},
        {BatteryLowAddress, 119, [](AlignValues& v) -> uint8_t& { return v.batteryLow; }},
        {HighPowerAddress, 110, [](AlignValues& v) -> uint8_t& { return v.highPower; }},
        {LowPowerAddress, 40, [](AlignValues& v) -> uint8_t& { return v.lowPower; }},
        {CtcssWideAddress, 35, [](AlignValues& v) -> uint8_t& { return v.ctcssWideDeviation; }},
        {CtcssNarrowAddress, 50, [](AlignValues& v) -> uint8_t& { return v.ctcssNarrowDeviation; }},
        {DcsWideAddress, 80, [](AlignValues& v) -> uint8_t& { return v.dcsWideDeviation; }},
        {DcsNarrowAddress, 40, [](AlignValues& v) -> uint8_t& { return v.dcsNarrowDeviation; }},
        deviationField<1>(255),
        deviationField<2>(240),
        deviationField<3>(220),
        deviationField<4>(210),
        deviationField<5>(190),
        deviationField<6>(180),
        deviationField<7>(170),
        deviationField<8>(160),
    }};
    return fields;
}

// Decided by address alone: only DeviationAddress up to DeviationAddress + DeviationPoints - 1
// counts.
bool isDeviation(const Field& field) {
    return field.address >= MemoryImage::DeviationAddress &&
           field.address < MemoryImage::DeviationAddress + MemoryImage::DeviationPoints;
}

MemoryImage::AlignValues designValues() {
    AlignValues values;
    for (const Field& field : all())
        field.value(values) = field.designValue;
    return values;
}

} // namespace AlignFields

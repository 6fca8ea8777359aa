#include "radio/AlignFields.h"

#include "radio/MemoryImage.h"

namespace AlignFields {

namespace {

using MemoryImage::AlignValues;

template <int Point> uint8_t& deviation(AlignValues& v) { return v.deviation[Point - 1]; }

template <int Point> Field deviationField(const char* name, uint8_t designValue) {
    const QString label = Point == 1   ? QStringLiteral("频偏1(低端)：")
                          : Point == 8 ? QStringLiteral("频偏8(高端)：")
                                       : QStringLiteral("频偏%1：").arg(Point);
    return {name,        name,
            label,       uint16_t(MemoryImage::DeviationAddress + Point - 1),
            designValue, &deviation<Point>};
}

} // namespace

const std::array<Field, Count>& all() {
    using namespace MemoryImage;
    static const std::array<Field, Count> fields = {{
        {"Txt1", nullptr, QStringLiteral("发射频率："), TxFrequencyValueAddress, 200,
         [](AlignValues& v) -> uint8_t& { return v.txFrequency; }},
        {"Txt2", nullptr, QStringLiteral("电池低压电平："), BatteryLowAddress, 119,
         [](AlignValues& v) -> uint8_t& { return v.batteryLow; }},
        {"Txt3", "Text1", QStringLiteral("高功率："), HighPowerAddress, 110,
         [](AlignValues& v) -> uint8_t& { return v.highPower; }},
        {"Txt4", "Text2", QStringLiteral("低功率："), LowPowerAddress, 40,
         [](AlignValues& v) -> uint8_t& { return v.lowPower; }},
        {"Txt9", "Text3", QStringLiteral("亚音宽带频偏"), CtcssWideAddress, 35,
         [](AlignValues& v) -> uint8_t& { return v.ctcssWideDeviation; }},
        {"Txt11", "Text4", QStringLiteral("亚音窄带频偏"), CtcssNarrowAddress, 50,
         [](AlignValues& v) -> uint8_t& { return v.ctcssNarrowDeviation; }},
        {"Txt13", "Text5", QStringLiteral("数字亚音宽带频偏"), DcsWideAddress, 80,
         [](AlignValues& v) -> uint8_t& { return v.dcsWideDeviation; }},
        {"Txt15", "Text6", QStringLiteral("数字亚音窄带频偏"), DcsNarrowAddress, 40,
         [](AlignValues& v) -> uint8_t& { return v.dcsNarrowDeviation; }},
        deviationField<1>("MOD1", 255),
        deviationField<2>("MOD2", 240),
        deviationField<3>("MOD3", 220),
        deviationField<4>("MOD4", 210),
        deviationField<5>("MOD5", 190),
        deviationField<6>("MOD6", 180),
        deviationField<7>("MOD7", 170),
        deviationField<8>("MOD8", 160),
    }};
    return fields;
}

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

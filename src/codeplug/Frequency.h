#pragma once

#include "codeplug/FrequencyText.h"

#include <QString>

#include <optional>

// A frequency of the plan: a whole number of 10 Hz units (0.00001 MHz), the finest step the
// channel table's texts show.
class Frequency {
public:
    constexpr Frequency() = default;
    constexpr explicit Frequency(qint64 units) : m_units(units) {}

    constexpr qint64 units() const { return m_units; }

    // "000.00000": MHz with at least three integer digits and five decimals.
    QString text() const { return FrequencyText::format(m_units); }
    // Any plain decimal of MHz with at most five decimals; nothing for other texts.
    static std::optional<Frequency> fromText(QStringView text) {
        const std::optional<qint64> units = FrequencyText::parseUnits(text);
        return units ? std::optional<Frequency>(Frequency(*units)) : std::nullopt;
    }

    constexpr bool operator==(Frequency other) const { return m_units == other.m_units; }
    constexpr bool operator!=(Frequency other) const { return m_units != other.m_units; }
    constexpr bool operator<(Frequency other) const { return m_units < other.m_units; }
    constexpr bool operator>(Frequency other) const { return m_units > other.m_units; }

private:
    qint64 m_units = 0;
};

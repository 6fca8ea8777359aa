#pragma once

#include <QString>

#include <optional>

// Frequencies as the channel table writes them: MHz with three integer digits and five
// decimals, "000.00000". All arithmetic is done in whole units of 10 Hz (0.00001 MHz) on the
// decimal text itself, so results never depend on binary floating point.
namespace FrequencyText {

constexpr qint64 UnitsPerMHz = 100000;
constexpr qint64 Step5kHz = 500;    // units
constexpr qint64 Step6_25kHz = 625; // units
constexpr qint64 LowestUnits = 100 * UnitsPerMHz;
constexpr qint64 HighestUnits = 550 * UnitsPerMHz;

// Units as "000.00000" (at least three integer digits).
QString format(qint64 units);

// The units of a cell text in the "000.00000" form (or any plain decimal with at most five
// decimals); nothing for a text that is not such a number.
std::optional<qint64> parseUnits(QStringView text);

// What the frequency editor makes of a typed text: clamped to 100..550 MHz, then taken as
// typed when on the 5 kHz raster, else snapped to the nearest multiple of 6.25 kHz (ties to
// the even multiple). Nothing when the text is not a decimal number.
std::optional<qint64> snapTyped(const QString& typed);

// True when the frequency lies outside the band: below its lower limit, or at or above its
// upper limit. A band text without readable limits has no band check.
bool outsideBand(qint64 units, const QString& bandText);

} // namespace FrequencyText

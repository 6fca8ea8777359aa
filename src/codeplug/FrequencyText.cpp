/*
 * Parses and formats channel frequencies as exact integers of 10 Hz units, never through floating
 * point. A regex-based parser splits a decimal into sign, integer and fraction digits; parseUnits
 * reads cell texts strictly, while snapTyped turns a typed decimal into an in-range frequency on
 * the 5 kHz or 6.25 kHz raster, using a 12-digit fixed-point value with a sticky flag for digits
 * beyond it.
 */
#include "codeplug/FrequencyText.h"

#include "codeplug/BandText.h"
#include "codeplug/Rounding.h"

#include <QRegularExpression>

namespace {

// A decimal number held exactly as value / 10^FractionDigits, with a sticky flag for any
// nonzero digit beyond that precision (the true value then lies slightly above).
constexpr int FractionDigits = 12;
constexpr qint64 FractionScale = 1'000'000'000'000;

struct Decimal {
    qint64 scaled = 0;
    bool sticky = false;
};

struct ParsedNumber {
    bool negative = false;
    QString integerDigits; // without leading zeros
    QString fractionDigits;
};

std::optional<ParsedNumber> parseDecimal(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    // Both digit groups empty means no number at all, so "", "." and "-" are refused while "5."
    // and ".5" pass. Leading zeros are then dropped, so an all-zero integer part becomes empty.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    ParsedNumber number;
    number.negative = m.captured(1) == QLatin1String("-");
    number.integerDigits = m.captured(2);
    while (number.integerDigits.startsWith(QLatin1Char('0')))
        number.integerDigits.remove(0, 1);
    number.fractionDigits = m.captured(3);
    return number;
}

const QRegularExpression& nonZeroDigit() {
    static const QRegularExpression digit(QStringLiteral("[1-9]"));
    return digit;
}

bool isZero(const ParsedNumber& n) {
    return n.integerDigits.isEmpty() && !n.fractionDigits.contains(nonZeroDigit());
}

// The value of a number known to lie within 0..999.999...
Decimal toDecimal(const ParsedNumber& n) {
    Decimal d;
    d.scaled = n.integerDigits.toLongLong() * FractionScale;
    // The fraction is cut or padded to 12 digits: "435.025" gives 435 * 10^12 + 025000000000. An
    // empty integer part converts to 0.
    const QString fraction =
        n.fractionDigits.left(FractionDigits).leftJustified(FractionDigits, QLatin1Char('0'));
    d.scaled += fraction.toLongLong();
    d.sticky = n.fractionDigits.mid(FractionDigits).contains(nonZeroDigit());
    return d;
}

} // namespace

namespace FrequencyText {

QString format(qint64 units) {
    // By hand: a plan formats up to 160 frequencies each time it is saved or shown.
    const bool negative = units < 0;
    qint64 rest = negative ? -units : units;
    char digits[32];
    int at = int(sizeof digits);
    // Digits are written from the right, at least eight of them, with the point after the fifth:
    // 43502500 becomes "435.02500" and 0 becomes "000.00000".
    for (int place = 0; place < 8 || rest > 0; ++place) {
        if (place == 5)
            digits[--at] = '.';
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    }
    if (negative)
        digits[--at] = '-';
    return QString::fromLatin1(digits + at, qsizetype(sizeof digits) - at);
}

std::optional<qint64> parseUnits(QStringView text) {
    // The form every plan holds, "435.02500", read without the general parser.
    if (text.size() == 9 && text.at(3) == QLatin1Char('.')) {
        qint64 units = 0;
        bool plain = true;
        // Skips the point at index 3; any non-digit ends the loop and sends the text to the
        // general parser. "435.02500" accumulates to 43502500.
        for (qsizetype i = 0; i < 9 && plain; ++i) {
            if (i == 3)
                continue;
            const char16_t c = text.at(i).unicode();
            plain = c >= u'0' && c <= u'9';
            units = units * 10 + (c - u'0');
        }
        if (plain)
            return units;
    }
    const std::optional<ParsedNumber> n = parseDecimal(text.toString());
    if (!n || n->negative || n->integerDigits.size() > 9 || n->fractionDigits.size() > 5)
        return std::nullopt;
    // Fractions are padded to five decimals, e.g. "435.025" gives 435 * 100000 + 02500 = 43502500;
    // nine integer digits at most keeps the product within qint64.
    return n->integerDigits.toLongLong() * UnitsPerMHz +
           n->fractionDigits.leftJustified(5, QLatin1Char('0')).toLongLong();
}

std::optional<qint64> snapTyped(const QString& typed) {
    const std::optional<ParsedNumber> n = parseDecimal(typed);
    if (!n)
        return std::nullopt;
    if (n->negative && !isZero(*n))
        return LowestUnits;
    if (n->integerDigits.size() > 3)
        return HighestUnits;
    const Decimal d = toDecimal(*n);
    if (d.scaled < 100 * FractionScale)
        return LowestUnits;
    // Exactly 550 with nonzero digits past the twelfth lies above 550 MHz. These clamps also keep
    // d.scaled * 160 below 9e16, well inside qint64.
    if (d.scaled > 550 * FractionScale || (d.scaled == 550 * FractionScale && d.sticky))
        return HighestUnits;

    const qint64 unitScale = FractionScale / UnitsPerMHz;
    const qint64 units = roundHalfEven(d.scaled, unitScale, d.sticky);
    if (units % Step5kHz == 0)
        return units;
    // Nearest multiple of 6.25 kHz: f / 0.00625 = f * 160.
    const qint64 steps = roundHalfEven(d.scaled * 160, FractionScale, d.sticky);
    return steps * Step6_25kHz;
}

bool outsideBand(qint64 units, const QString& bandText) {
    const std::optional<BandLimits> limits = bandLimits(bandText);
    if (!limits)
        return false;
    // Lower limit inclusive, upper exclusive: for a 400 to 470 MHz band, 470.00000 is outside.
    return units < limits->lowerMHz * UnitsPerMHz || units >= limits->upperMHz * UnitsPerMHz;
}

} // namespace FrequencyText

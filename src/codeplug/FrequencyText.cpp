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
    const QString fraction =
        n.fractionDigits.left(FractionDigits).leftJustified(FractionDigits, QLatin1Char('0'));
    d.scaled += fraction.toLongLong();
    d.sticky = n.fractionDigits.mid(FractionDigits).contains(nonZeroDigit());
    return d;
}

} // namespace

namespace FrequencyText {

QString format(qint64 units) {
    return QStringLiteral("%1.%2")
        .arg(units / UnitsPerMHz, 3, 10, QLatin1Char('0'))
        .arg(units % UnitsPerMHz, 5, 10, QLatin1Char('0'));
}

std::optional<qint64> parseUnits(const QString& text) {
    const std::optional<ParsedNumber> n = parseDecimal(text);
    if (!n || n->negative || n->integerDigits.size() > 9 || n->fractionDigits.size() > 5)
        return std::nullopt;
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
    return units < limits->lowerMHz * UnitsPerMHz || units >= limits->upperMHz * UnitsPerMHz;
}

} // namespace FrequencyText

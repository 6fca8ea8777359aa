/*
 * Reads both limits from the start of a band text with one regular expression, built once. The
 * pattern is not anchored at the end, so text after "MHz" is ignored. At most five digits keep
 * toInt in range: "400-470MHz" gives 400 and 470.
 */
#include "codeplug/BandText.h"

#include <QRegularExpression>

std::optional<BandLimits> bandLimits(const QString& bandText) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})-([0-9]{1,5})MHz"));
    const QRegularExpressionMatch match = pattern.match(bandText);
    if (!match.hasMatch())
        return std::nullopt;
    BandLimits limits;
    limits.lowerText = match.captured(1);
    limits.upperText = match.captured(2);
    limits.lowerMHz = limits.lowerText.toInt();
    limits.upperMHz = limits.upperText.toInt();
    return limits;
}

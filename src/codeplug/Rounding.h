#pragma once

#include <QtGlobal>

// Rounds numerator / denominator to the nearest whole number, ties to the even one. A sticky
// excess (the true numerator lies above the given one by less than one) breaks a tie upward.
// Both values are non-negative, the denominator above 0.
constexpr qint64 roundHalfEven(qint64 numerator, qint64 denominator, bool sticky = false) {
    const qint64 quotient = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (sticky || quotient % 2 != 0)))
        return quotient + 1;
    return quotient;
}

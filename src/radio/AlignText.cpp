#include "radio/AlignText.h"

#include <algorithm>

namespace AlignText {

bool isDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

std::optional<uint8_t> toByte(const QString& text) {
    if (!isDigits(text))
        return std::nullopt;
    // Leading zeros do not change the value; what is left is short enough to convert.
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == QLatin1Char('0'))
        ++first;
    const QString digits = text.mid(first);
    if (digits.isEmpty())
        return uint8_t(0);
    if (digits.size() > 3 || digits.toInt() > Highest)
        return std::nullopt;
    return uint8_t(digits.toInt());
}

} // namespace AlignText

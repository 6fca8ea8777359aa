#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// An alignment field holds a whole number 0..255 as decimal digits; leading zeros are allowed
// ("0255" is 255) and an empty field counts as 0, as it reads once the user leaves it.
namespace AlignText {

constexpr int Highest = 255;

// The byte a field's text stands for; nothing for a text that is not such a number.
std::optional<uint8_t> toByte(const QString& text);

// True for a text of digits only (also the empty text).
bool isDigits(const QString& text);

} // namespace AlignText

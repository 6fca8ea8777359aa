#pragma once

#include <QString>

#include <optional>

// A band text names the radio's frequency band: lower limit, "-", upper limit, "MHz" in whole
// MHz, for example "400-470MHz".

struct BandLimits {
    QString lowerText; // the digits as written, e.g. "400"
    QString upperText;
    int lowerMHz = 0;
    int upperMHz = 0;
};

// The limits written in a band text: the digits before "-" and those between "-" and "MHz".
// Nothing when the text has no such limits.
std::optional<BandLimits> bandLimits(const QString& bandText);

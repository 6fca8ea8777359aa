#pragma once

#include <QString>

#include <optional>

// A band text names the radio's frequency band: lower limit, "-", upper limit, "MHz" in whole
// MHz, for example "400-470MHz".

// How the frame window's caption presents the band: after start-up, a band change or a radio
// read ("QELTA70   [band]"), or after a data file was opened ("QELT-52   [band ]").
enum class CaptionStyle { Radio, DataFile };

QString frameCaption(const QString& bandText, CaptionStyle style);

struct BandLimits {
    QString lowerText; // the digits as written, e.g. "400"
    QString upperText;
    int lowerMHz = 0;
    int upperMHz = 0;
};

// The limits written in a band text: the digits before "-" and those between "-" and "MHz".
// Nothing when the text has no such limits.
std::optional<BandLimits> bandLimits(const QString& bandText);

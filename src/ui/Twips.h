#pragma once

#include <QPaintDevice>

#include <cmath>

// Window layout lengths are given in twips, 1/1440 inch, converted through the logical DPI.
constexpr int TwipsPerInch = 1440;

inline int twipsToPixelsX(const QPaintDevice& device, int twips) {
    return int(std::lround(double(twips) * device.logicalDpiX() / TwipsPerInch));
}
inline int twipsToPixelsY(const QPaintDevice& device, int twips) {
    return int(std::lround(double(twips) * device.logicalDpiY() / TwipsPerInch));
}

#pragma once

#include <QImage>

#include <array>

// The progress bar's pictures, drawn in code at any scale: the eight colour skins of three
// 8 x 10 pieces each, the 59 x 13 sunken frame and the blank piece. Every picture is made at
// `scale` times its size in pixels, so that it stays sharp on a high-DPI screen.
namespace SkinPictures {

constexpr int PieceWidth = 8;
constexpr int PieceHeight = 10;
constexpr int FrameWidth = 59;
constexpr int FrameHeight = 13;
constexpr int SkinCount = 8;

// Skin names in ProgressLook order: master, blue, bluemet, goldmet, grmet, greymet,
// orangemet, redmet.
const char* skinName(int look);

// The pieces 0, 1 and 2 of a skin (0..7); piece 2 is the block the bar grows with.
std::array<QImage, 3> skin(int look, int scale = 1);

QImage img(int scale = 1);   // the frame
QImage blank(int scale = 1); // the background colour, for erasing

// The background colour inside the frame.
QColor background();

} // namespace SkinPictures

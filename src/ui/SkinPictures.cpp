#include "ui/SkinPictures.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

struct Skin {
    const char* name;
    QColor base;
    bool metallic;
};

const Skin Skins[SkinPictures::SkinCount] = {
    {"master", QColor(52, 178, 52), false},    {"blue", QColor(40, 110, 220), false},
    {"bluemet", QColor(70, 120, 190), true},   {"goldmet", QColor(200, 160, 40), true},
    {"grmet", QColor(60, 150, 80), true},      {"greymet", QColor(130, 134, 140), true},
    {"orangemet", QColor(235, 130, 30), true}, {"redmet", QColor(200, 45, 40), true},
};

QImage canvas(int width, int height, int scale) {
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// One block: a vertical gradient, light at the top and the bottom like a rounded bar; the
// metallic skins add a bright band. Pieces 0 and 1 are lighter shades of piece 2 for the
// moving group's trailing blocks.
QImage piece(const Skin& skin, int index, int scale) {
    QImage image = canvas(SkinPictures::PieceWidth, SkinPictures::PieceHeight, scale);
    const int lighten = 100 + (2 - index) * 35;
    const QColor base = skin.base.lighter(lighten);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0.0, base.lighter(skin.metallic ? 175 : 150));
    g.setColorAt(skin.metallic ? 0.35 : 0.45, base);
    g.setColorAt(skin.metallic ? 0.55 : 0.5, skin.metallic ? base.darker(125) : base);
    g.setColorAt(1.0, base.lighter(skin.metallic ? 140 : 115));
    p.fillRect(image.rect(), g);
    return image;
}

} // namespace

namespace SkinPictures {

const char* skinName(int look) { return Skins[qBound(0, look, SkinCount - 1)].name; }

std::array<QImage, 3> skin(int look, int scale) {
    const Skin& s = Skins[qBound(0, look, SkinCount - 1)];
    return {piece(s, 0, scale), piece(s, 1, scale), piece(s, 2, scale)};
}

QColor background() { return QColor(250, 250, 250); }

QImage blank(int scale) {
    QImage image = canvas(PieceWidth, PieceHeight, scale);
    image.fill(background());
    return image;
}

QImage img(int scale) {
    // A sunken frame: a grey outer line, a darker inner shadow at the top and left, a light
    // inner line at the bottom and right, and the background inside (from x, y = 3).
    QImage image = canvas(FrameWidth, FrameHeight, scale);
    QPainter p(&image);
    p.scale(scale, scale);
    p.fillRect(QRect(0, 0, FrameWidth, FrameHeight), background());
    const QColor outer(122, 138, 153);
    const QColor shadow(180, 186, 194);
    const QColor light(236, 238, 240);
    p.fillRect(QRect(1, 0, FrameWidth - 2, 1), outer);
    p.fillRect(QRect(1, FrameHeight - 1, FrameWidth - 2, 1), outer);
    p.fillRect(QRect(0, 1, 1, FrameHeight - 2), outer);
    p.fillRect(QRect(FrameWidth - 1, 1, 1, FrameHeight - 2), outer);
    p.fillRect(QRect(1, 1, FrameWidth - 2, 1), shadow);
    p.fillRect(QRect(1, 1, 1, FrameHeight - 2), shadow);
    p.fillRect(QRect(1, FrameHeight - 2, FrameWidth - 2, 1), light);
    p.fillRect(QRect(FrameWidth - 2, 1, 1, FrameHeight - 2), light);
    p.fillRect(QRect(2, 2, FrameWidth - 4, 1), light.darker(104));
    return image;
}

} // namespace SkinPictures

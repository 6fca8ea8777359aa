/*
 * Paints the program's splash picture and its icon in code with QPainter, so no image files are
 * needed. One helper draws a radio scaled to whatever rectangle it is given. The splash puts that
 * radio on a vertical gradient beside a translated title and subtitle. The icon draws it alone on
 * a transparent 64 by 64 pixmap.
 */
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Every size is a fraction of r, so one drawing serves both the icon and the splash. For r = 64x64
// the body spans x 16 to 48 (a quarter in from each side) and starts 19.2 pixels down.
void drawRadio(QPainter& p, const QRectF& r) {
    // A hand-held radio: body, antenna, display and keypad dots.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(r.left() + r.width() * 0.25, r.top() + r.height() * 0.3, r.width() * 0.5,
                      r.height() * 0.68);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 44, 52));
    // The antenna is drawn before the body, which covers the lower end of it: the antenna reaches
    // 32% down and the body starts at 30%.
    p.drawRect(QRectF(body.left() + body.width() * 0.15, r.top() + r.height() * 0.02,
                      body.width() * 0.16, r.height() * 0.3));
    p.setBrush(QColor(55, 60, 70));
    p.drawRoundedRect(body, body.width() * 0.15, body.width() * 0.15);
    p.setBrush(QColor(120, 200, 160));
    p.drawRect(QRectF(body.left() + body.width() * 0.15, body.top() + body.height() * 0.1,
                      body.width() * 0.7, body.height() * 0.25));
    p.setBrush(QColor(170, 175, 185));
    // The 3x3 keypad sits at 27%, 50% and 73% of the body's width and 50%, 64% and 78% of its
    // height, each dot with a radius of 7% of the width.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(body.left() + body.width() * (0.27 + 0.23 * col),
                                  body.top() + body.height() * (0.5 + 0.14 * row)),
                          body.width() * 0.07, body.width() * 0.07);
}

} // namespace

namespace Pictures {

QPixmap splash() {
    // A new pixmap's pixels are undefined; the gradient fill below covers all of them.
    QPixmap pixmap(420, 220);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, pixmap.height());
    gradient.setColorAt(0, QColor(18, 52, 96));
    gradient.setColorAt(1, QColor(8, 22, 44));
    p.fillRect(pixmap.rect(), gradient);
    drawRadio(p, QRectF(20, 20, 120, 180));
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(150, 50, 260, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("Pictures", "QELTA70"));
    // Copies the bold 26-point title font, so bold must be cleared again.
    QFont sub = p.font();
    sub.setPointSize(11);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(150, 110, 260, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QCoreApplication::translate("Pictures", "Radio Programming Software"));
    return pixmap;
}

QIcon programIcon() {
    QPixmap pixmap(64, 64);
    // The radio covers only part of the square, so the rest must be made transparent explicitly.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawRadio(p, QRectF(0, 0, 64, 64));
    return QIcon(pixmap);
}

} // namespace Pictures

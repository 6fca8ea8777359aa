/*
 * Keeps an off-screen image at whole device-pixel scale and only copies it to the widget when
 * painting. redraw clears it to the background and the nine-part frame and resets the drawing
 * positions; resizes, a null surface and a value reaching the maximum in the moving style all go
 * through it. In Style 0 updateBlocks adds blocks from m_nextBlock up to the filled width and
 * starts over only when the value falls. In other styles moveGroup erases behind a three-block
 * group and draws it five pixels further on, starting over at the right edge.
 */
#include "ui/SegmentedProgressBar.h"

#include "ui/Prompts.h"
#include "ui/SkinPictures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

constexpr int BlockStart = 4;  // x of the first block
constexpr int BlockPitch = 10; // 8-pixel blocks with 2-pixel gaps
constexpr int BlockTop = 3;
// Half a block pitch, so each step overlaps the group's previous place.
constexpr int GroupStep = 5;
constexpr int GroupBlocks = 3;

// Callers return straight after it, so a refused number is never stored.
void refuse(QWidget* parent, const char* text) {
    showMessage(parent, {QMessageBox::Critical,
                         QCoreApplication::translate("SegmentedProgressBar", "Error"),
                         QString::fromLatin1(text), QMessageBox::Ok, QMessageBox::Ok});
}

// The nine parts of the frame: destination (from the surface's width W and height H) and
// source rectangle in the 59 x 13 frame picture.
struct FramePart {
    QRect (*destination)(int w, int h);
    QRect source;
};
// Four corners, then the top, right, bottom and left edges, then the interior; drawImage stretches
// each source to its destination, e.g. a 200 x 17 bar's top edge QRect(3, 0, 194, 3) from a 12 x 3
// cut.
const FramePart FrameParts[] = {
    {[](int, int) { return QRect(0, 0, 3, 3); }, QRect(0, 0, 3, 3)},
    {[](int w, int) { return QRect(w - 3, 0, 3, 3); }, QRect(56, 0, 3, 3)},
    {[](int w, int h) { return QRect(w - 3, h - 3, 3, 3); }, QRect(56, 10, 3, 3)},
    {[](int, int h) { return QRect(0, h - 3, 3, 3); }, QRect(0, 10, 3, 3)},
    {[](int w, int) { return QRect(3, 0, w - 6, 3); }, QRect(3, 0, 12, 3)},
    {[](int w, int h) { return QRect(w - 3, 3, 3, h - 6); }, QRect(56, 3, 3, 3)},
    {[](int w, int h) { return QRect(3, h - 3, w - 6, 3); }, QRect(3, 10, 1, 3)},
    {[](int, int h) { return QRect(0, 3, 3, h - 6); }, QRect(0, 3, 3, 3)},
    {[](int w, int h) { return QRect(3, 3, w - 6, h - 6); }, QRect(4, 4, 51, 7)},
};

QRect scaled(const QRect& r, int s) {
    return QRect(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

} // namespace

SegmentedProgressBar::SegmentedProgressBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbar"));
    setProgressLook(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SegmentedProgressBar::sizeHint() const { return QSize(200, 17); }

// Rounded up, so a ratio of 1.5 paints at 2 device pixels and is scaled down in paintEvent, never
// up.
int SegmentedProgressBar::scale() const { return std::max(1, int(std::ceil(devicePixelRatioF()))); }

void SegmentedProgressBar::setMinimum(int min) {
    // Checked against the current maximum, so to raise both limits set the maximum first.
    if (min > m_max)
        return refuse(this, "Minimum can NOT be biger than maximum !");
    if (min < 0)
        return refuse(this, "Minimum can NOT be smaller then 0 !");
    m_min = min;
}

void SegmentedProgressBar::setMaximum(int max) {
    if (max < m_min)
        return refuse(this, "Maximum can NOT be smaller than minimum !");
    m_max = max;
}

void SegmentedProgressBar::setProgressLook(int look) {
    if (look < 0 || look >= SkinPictures::SkinCount)
        return;
    m_look = look;
    m_pc = SkinPictures::skin(look, scale());
}

void SegmentedProgressBar::setValue(int value) {
    if (value > m_max)
        return refuse(this, "Value can NOT be higher than Maximum !");
    if (value < m_min)
        return refuse(this, "Value can NOT be smaller than minimum !");
    m_value = value;
    if (m_style == 0)
        updateBlocks();
    else if (value == m_max)
        redraw();
    else
        moveGroup();
    update();
}

void SegmentedProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void SegmentedProgressBar::redraw() {
    const int s = scale();
    const int w = width();
    const int h = height();
    m_surface = QImage(w * s, h * s, QImage::Format_ARGB32_Premultiplied);
    m_surface.fill(palette().color(backgroundRole()));
    // Below 6 pixels the 3-pixel corners would overlap, so only the background is filled.
    if (w >= 6 && h >= 6) {
        const QImage frame = SkinPictures::img(s);
        QPainter p(&m_surface);
        for (const FramePart& part : FrameParts)
            p.drawImage(scaled(part.destination(w, h), s), frame, scaled(part.source, s));
    }
    m_nextBlock = BlockStart;
    m_groupPosition = BlockStart;
    m_barFull = false;
    // Fetched again because the scale may have changed since setProgressLook.
    m_pc = SkinPictures::skin(m_look, s);
    m_lastDrawn = qint64(m_value) - m_min;
}

void SegmentedProgressBar::drawPiece(const QImage& piece, int x) {
    const int s = scale();
    QPainter p(&m_surface);
    // A piece is PieceWidth wide and spans the height less 3 pixels above and below; x is in
    // widget pixels.
    p.drawImage(
        QRect(x * s, BlockTop * s, SkinPictures::PieceWidth * s, (height() - 2 * BlockTop) * s),
        piece);
}

void SegmentedProgressBar::updateBlocks() {
    if (m_surface.isNull())
        redraw();
    // A fall in value cannot be undrawn block by block, so the surface starts over and the blocks
    // are laid again from the left.
    if (m_value <= m_min || m_value < m_lastDrawn)
        redraw();
    m_lastDrawn = m_value;
    if (m_value <= m_min)
        return; // an empty bar (this also keeps Max = Min from dividing by zero)
    const int w = width();
    // The pixel width the value covers, in 64 bits so the product cannot overflow; min 0, max 100,
    // value 50, width 200 gives 100, so blocks at x 4, 14, … 94 are drawn.
    const qint64 filled = (qint64(m_value) - m_min) * w / (qint64(m_max) - m_min);
    while (!m_barFull && m_nextBlock < filled) {
        if (m_nextBlock + BlockPitch >= w) {
            // m_barFull stops all further blocks until redraw clears it.
            m_barFull = true; // no block there: the last one ends 3 pixels before the edge
            break;
        }
        drawPiece(m_pc[2], m_nextBlock);
        m_nextBlock += BlockPitch;
    }
}

void SegmentedProgressBar::moveGroup() {
    if (m_surface.isNull())
        redraw();
    const int w = width();
    // With width 200 the group wraps once its position reaches 169, as 169 + 30 >= 197.
    if (m_groupPosition + GroupBlocks * BlockPitch >= w - BlockTop) {
        redraw(); // the group reached the right edge: start again at the left
    }
    // A blank piece at the previous start erases the strip left behind; just after a reset nothing
    // was drawn, so this is skipped.
    if (m_groupPosition != BlockStart) {
        const QImage blank = SkinPictures::blank(scale());
        drawPiece(blank, m_groupPosition - GroupStep);
    }
    // The pieces go in reverse, so the leading block uses m_pc[0].
    for (int i = 0; i < GroupBlocks; ++i)
        drawPiece(m_pc[2 - i], m_groupPosition + i * BlockPitch);
    m_groupPosition += GroupStep;
}

void SegmentedProgressBar::writeProperties(QVariantMap& store) const {
    const struct {
        const char* key;
        int value;
        int defaultValue;
    } properties[] = {{"Min", m_min, 0},
                      {"Max", m_max, 100},
                      {"Value", m_value, 0},
                      {"Style", m_style, 0},
                      {"ProgressLook", m_look, 0}};
    // Only values other than the defaults are stored; readProperties' defaults bring back the
    // rest.
    for (const auto& property : properties) {
        if (property.value != property.defaultValue)
            store.insert(QLatin1String(property.key), property.value);
    }
}

void SegmentedProgressBar::readProperties(const QVariantMap& store) {
    // Min, Max and Value are taken as stored, without the setters' range checks or messages.
    m_min = store.value(QStringLiteral("Min"), 0).toInt();
    m_max = store.value(QStringLiteral("Max"), 100).toInt();
    m_value = store.value(QStringLiteral("Value"), 0).toInt();
    m_style = store.value(QStringLiteral("Style"), 0).toInt();
    setProgressLook(store.value(QStringLiteral("ProgressLook"), 0).toInt());
}

QImage SegmentedProgressBar::picture() const {
    if (m_surface.isNull())
        return {};
    // Scaled down from device pixels to the widget's size.
    return m_surface.scaled(width(), height());
}

void SegmentedProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_surface.isNull())
        p.drawImage(rect(), m_surface);
}

#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Marks a window that has been fitted once.
constexpr char FittedProperty[] = "qelta70FittedToScreen";

bool isFittedKind(const QWidget* widget) {
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

QMargins frameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

ScreenFit::ScreenFit(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !isFittedKind(widget) || widget->property(FittedProperty).toBool())
        return false;
    widget->setProperty(FittedProperty, true);
    fit(widget);
    return false;
}

void ScreenFit::fit(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame is known once a window has been framed; until then the frame
    // of the window it belongs to is the best guess.
    QMargins frame = frameMargins(window);
    if (frame.isNull() && window->parentWidget())
        frame = frameMargins(window->parentWidget()->window());

    const QSize size = window->size().boundedTo(area.size().shrunkBy(frame));
    if (size != window->size()) {
        window->setMinimumSize(window->minimumSize().boundedTo(size));
        window->resize(size);
    }
    // move() places the frame's top-left corner.
    const QSize outer = size.grownBy(frame);
    const QPoint at = window->pos();
    const QPoint inside(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())),
                        std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (inside != at)
        window->move(inside);
}

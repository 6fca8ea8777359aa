#include "ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// How far a window has been fitted, kept on the window.
constexpr char FitProperty[] = "qelta70ScreenFit";
enum FitState { NotYet, FrameGuessed, Done };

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
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) ||
        !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !isFittedKind(widget))
        return false;
    const int state = widget->property(FitProperty).toInt();
    // Fitted when first shown, with the window manager's frame guessed; once more as soon as
    // the window manager has framed it and the frame is known.
    const bool framed = !frameMargins(widget).isNull();
    if ((type == QEvent::Show && state == NotYet) ||
        (state == FrameGuessed && framed && widget->isVisible())) {
        widget->setProperty(FitProperty, framed ? Done : FrameGuessed);
        fit(widget);
    }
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

#pragma once

#include <QObject>

class QWidget;

// Keeps the program's windows on the screen when they first open: the first time a window is
// shown, its size is cut to the available area of its screen (the desktop less its panels) and
// it is moved so that its frame lies inside that area. The window manager's frame is guessed at
// first and taken as it is once the window has been framed. After that the user sizes and
// places it freely. Menus, drop-down lists and tooltips place themselves and are left alone.
class ScreenFit : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application while it lives.
    explicit ScreenFit(QObject* parent);

    // Fits one window now.
    static void fit(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

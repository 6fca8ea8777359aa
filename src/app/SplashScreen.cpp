/*
 * Shows the painted splash picture in a frameless modal dialog sized to surround it, and closes
 * the dialog with an accepted result on any key press.
 */
#include "app/SplashScreen.h"

#include "app/Pictures.h"
#include "ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(Pictures::splash());
    image->adjustSize();
    // The window is the picture plus 80 twips in width and height, the picture centred.
    const int extraX = twipsToPixelsX(*this, 80);
    const int extraY = twipsToPixelsY(*this, 80);
    image->move(extraX / 2, extraY / 2);
    setFixedSize(image->width() + extraX, image->height() + extraY);
    setModal(true);
}

// Any key ends the splash, not only Escape or Enter. The event is accepted so that it does not
// reach the parent.
void SplashScreen::keyPressEvent(QKeyEvent* event) {
    event->accept();
    accept();
}

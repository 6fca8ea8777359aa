#include "ui/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int execModal(QDialog& dialog) {
    const QPointer<QWidget> window = QApplication::activeWindow();
    const int result = dialog.exec();
    // An active window gives the focus back to the control that had it there.
    if (window && window != &dialog && window->isVisible())
        window->activateWindow();
    return result;
}

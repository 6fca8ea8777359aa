#pragma once

#include <QCloseEvent>
#include <QWidget>

// A modeless window owned by the frame window that only hides when the user closes it, so
// that what it shows survives; once the program is closing it closes for real.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

protected:
    // True once the program is closing.
    virtual bool programClosing() const = 0;

    void closeEvent(QCloseEvent* event) override {
        if (programClosing()) {
            event->accept();
            return;
        }
        hide();
        event->ignore();
    }
};

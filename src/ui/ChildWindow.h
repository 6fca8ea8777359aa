#pragma once

#include <QCloseEvent>
#include <QWidget>

// A modeless tool window of the frame window: it stays above the frame (a dialog closing never
// buries it) and only hides when the user closes it, so that what it shows survives; once the
// program is closing it closes for real.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {}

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

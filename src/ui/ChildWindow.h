#pragma once

#include <QCloseEvent>
#include <QWidget>

#include <functional>

// A modeless window owned by the frame window that only hides when the user closes it, so
// that what it shows survives; once the program is closing it closes for real.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    using ClosingQuery = std::function<bool()>;

    ChildWindow(ClosingQuery isClosing, QWidget* parent)
        : QWidget(parent, Qt::Window), m_isClosing(std::move(isClosing)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (m_isClosing && m_isClosing()) {
            event->accept();
            return;
        }
        hide();
        event->ignore();
    }

private:
    ClosingQuery m_isClosing;
};

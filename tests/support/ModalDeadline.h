#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

// Ends every modal window still open when its deadline passes and fails the test then, so
// that a window that refuses to close (one left Busy, say) fails its own test instead of
// hanging the suite. The deadline only guards against a hang, far above what any use of a
// window takes; it measures nothing.
class ModalDeadline {
public:
    explicit ModalDeadline(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] { endModalWindows(); });
        m_timer.start(deadline);
    }

    static void endModalWindows() {
        // A window that ignores even being ended stops the loop after a few turns.
        for (int turns = 0; turns < 8; ++turns) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ADD_FAILURE() << "the modal window \"" << modal->objectName().toStdString()
                          << "\" was still open at its test's deadline";
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected); // past reject(), which a busy dialog refuses
            else
                modal->hide();
        }
    }

private:
    QTimer m_timer;
};

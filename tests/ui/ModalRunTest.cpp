#include "ui/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The frame and a tool window of it, as the channel window is; a dialog of the frame opened
// while the tool window is active.
TEST(ModalRun, TheWindowActiveBeforeADialogIsActiveAgainWithItsFocus) {
    QMainWindow frame;
    frame.show();
    QWidget tool(&frame, Qt::Tool);
    auto* first = new QLineEdit(&tool);
    auto* second = new QLineEdit(&tool);
    auto* layout = new QVBoxLayout(&tool);
    layout->addWidget(first);
    layout->addWidget(second);
    tool.show();
    tool.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
    second->setFocus();

    QDialog dialog(&frame);
    QTimer::singleShot(0, &dialog, [&] {
        // The platform activates the frame as the dialog goes, as a window manager does.
        dialog.accept();
        frame.activateWindow();
    });
    EXPECT_EQ(execModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &tool; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), second);
}

} // namespace

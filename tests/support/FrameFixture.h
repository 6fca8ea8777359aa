#pragma once

#include "ModalDeadline.h"
#include "PromptRecorder.h"
#include "TempSettings.h"
#include "app/MainWindow.h"
#include "codeplug/Session.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// A started frame window over a temporary settings file, with its prompts answered.
class FrameFixture : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame)
            frame->close();
        frame.reset();
    }

    // A frame over a new session, as the program makes them at start-up.
    void create() {
        if (frame)
            frame->close();
        frame.reset();
        session = std::make_unique<Session>(settingsPath.isEmpty() ? temp.path() : settingsPath);
        frame = std::make_unique<MainWindow>(*session);
        if (devices)
            frame->setSerialDevices(devices);
    }

    // Starts the program as a user would, with the splash ended at once.
    MainWindow& start() {
        create();
        frame->load(std::chrono::milliseconds(0));
        frame->show();
        frame->offerRecoveredPlans();
        return *frame;
    }

    QAction* action(const char* name) const {
        return frame->findChild<QAction*>(QLatin1String(name));
    }

    // Triggers an action that opens a modal window and lets `use` act on that window while it
    // is open; `use` must close it. A window still open at the deadline fails the test.
    template <typename Use> void withModal(QAction* opener, Use use) {
        withModalOpenedBy([opener] { opener->trigger(); }, use);
    }

    // The same for a window that `open` opens.
    template <typename Open, typename Use> void withModalOpenedBy(Open open, Use use) {
        const ModalDeadline deadline;
        bool seen = false;
        // The callback refers to this call's locals: it dies with them if no window opened.
        QObject call;
        QTimer::singleShot(0, &call, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = modal != nullptr;
            if (modal)
                use(modal);
        });
        open();
        EXPECT_TRUE(seen) << "no modal window opened";
    }

    TempSettings temp;
    QString settingsPath;       // the settings file the program uses; empty: temp's
    SerialDeviceSource devices; // the serial devices the program sees; empty: the system's
    PromptRecorder prompts;
    std::unique_ptr<Session> session; // outlives the frame, as in the program
    std::unique_ptr<MainWindow> frame;
};

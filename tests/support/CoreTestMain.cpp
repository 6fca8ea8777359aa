#include <QCoreApplication>

#include <gtest/gtest.h>

// Logic tests get an event loop (serial ports, processes, timers) but no GUI: a test that
// needs a window cannot link against this main.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

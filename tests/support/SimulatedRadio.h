#pragma once

#include "RadioSimulator.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A simulated radio on a pseudo-terminal with the program's real serial port opened on it.
class SimulatedRadio : public ::testing::Test {
protected:
    void SetUp() override { connectPort(); }

    // (Re)starts the radio's line and opens the serial port on it.
    void connectPort() {
        link.reset();
        port.reset();
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        port = openSerialPort(radio.devicePath(), &error);
        ASSERT_TRUE(port) << error.toStdString();
        link = std::make_unique<RadioLink>(*port);
    }

    // Lets the radio take in what was sent until it holds `count` frames.
    bool waitForFrames(int count) {
        return QTest::qWaitFor([&] { return radio.receivedFrames().size() >= count; }, 1000);
    }

    int framesEqualTo(const QByteArray& frame) const {
        return int(radio.receivedFrames().count(frame));
    }

    RadioSimulator radio;
    std::unique_ptr<RadioPort> port;
    std::unique_ptr<RadioLink> link;
};

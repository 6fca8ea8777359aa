#pragma once

#include "RadioSimulator.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// How the simulated radio puts a reply on the line: in one piece once its last byte is due, or
// byte by byte at the line's pace, as a radio does. Only byte by byte do the trailing bytes of
// a longer reply arrive after the link has its reply length.
enum class ReplyPacing { OnePiece, ByteByByte };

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
        PortOpenError openError;
        port = openSerialPort(radio.devicePath(), &openError);
        ASSERT_TRUE(port) << describe(openError).toStdString();
        link = std::make_unique<RadioLink>(*port);
    }

    // Lets the radio take in what was sent until it holds `count` frames.
    bool waitForFrames(int count) {
        return QTest::qWaitFor([&] { return radio.receivedFrames().size() >= count; }, 1000);
    }

    // Makes the radio send its replies this way; byte by byte needs a line speed, so a radio
    // set to "as fast as possible" gets the serial line's.
    void pace(ReplyPacing pacing) {
        SimSettings settings = radio.settings();
        settings.pacedReplies = pacing == ReplyPacing::ByteByByte;
        if (settings.pacedReplies && settings.baudRate == 0)
            settings.baudRate = SerialLine::BitsPerSecond;
        radio.configure(settings);
    }

    int framesEqualTo(const QByteArray& frame) const {
        return int(radio.receivedFrames().count(frame));
    }

    RadioSimulator radio;
    std::unique_ptr<RadioPort> port;
    std::unique_ptr<RadioLink> link;
};

// A fixture whose tests run once for each reply pacing: derive a test fixture from it and
// instantiate the suite with
//   INSTANTIATE_TEST_SUITE_P(Pacing, Fixture, BothPacings, pacingName);
template <typename Fixture>
class OverBothPacings : public Fixture, public ::testing::WithParamInterface<ReplyPacing> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->pace(this->GetParam());
    }
};

inline const auto BothPacings = ::testing::Values(ReplyPacing::OnePiece, ReplyPacing::ByteByByte);

inline std::string pacingName(const ::testing::TestParamInfo<ReplyPacing>& info) {
    return info.param == ReplyPacing::OnePiece ? "OnePiece" : "ByteByByte";
}

inline void PrintTo(ReplyPacing pacing, std::ostream* out) {
    *out << (pacing == ReplyPacing::OnePiece ? "one piece" : "byte by byte");
}

// The serial port itself, over a pseudo-terminal: when a write returns, and what a lost port
// says.
#include "SampleFrames.h"
#include "SimulatedRadio.h"
#include "radio/Frames.h"

#include <QList>
#include <QSignalSpy>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A pseudo-terminal has no output queue, so the driver's queue is played by the test: each
// look at it gives the next scripted answer (a byte count, or -1 with an errno), the last one
// for good.
class ScriptedOutputQueue {
public:
    struct Answer {
        int queued;
        int error = 0;
    };
    explicit ScriptedOutputQueue(QList<Answer> answers) : m_answers(std::move(answers)) {}

    OutputQueueProbe probe() {
        return [this](int) {
            const Answer answer = m_answers.value(m_looks, m_answers.constLast());
            ++m_looks;
            m_lastQueued = answer.queued;
            errno = answer.error;
            return answer.queued;
        };
    }
    int looks() const { return m_looks; }
    int lastQueued() const { return m_lastQueued; }

private:
    QList<Answer> m_answers;
    int m_looks = 0;
    int m_lastQueued = -2; // never asked
};

class SerialPortTest : public SimulatedRadio {
protected:
    // The real serial port on the radio's line, with the output queue played by `queue`, in
    // place of the fixture's port.
    std::unique_ptr<RadioPort> openWithQueue(ScriptedOutputQueue& queue) {
        link.reset();
        port.reset();
        PortOpenError error;
        auto opened = openSerialPort(radio.devicePath(), &error, queue.probe());
        EXPECT_TRUE(opened) << error.reason.toStdString();
        return opened;
    }
};

// A write returns once the driver's queue has drained, not when the bytes were handed over,
// so that closing the port right after loses none of them.
TEST_F(SerialPortTest, WriteReturnsOnceTheDriversQueueHasDrained) {
    const struct {
        const char* what;
        QList<ScriptedOutputQueue::Answer> answers;
        bool written;
        int looks;            // looks at the queue before the write returned
        const char* lostWith; // part of the reason, when the port is lost
    } cases[] = {
        {"empty at once", {{0}}, true, 1, nullptr},
        {"drains in three steps", {{3}, {2}, {1}, {0}}, true, 4, nullptr},
        {"the driver cannot tell", {{-1, ENOTTY}}, true, 1, nullptr},
        {"the device has gone", {{2}, {-1, EIO}}, false, 2, "has gone"},
        // Its deadline is the bytes' wire time and a second.
        {"never drains", {{1}}, false, -1, "did not leave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectPort();
        ScriptedOutputQueue queue(c.answers);
        const std::unique_ptr<RadioPort> serial = openWithQueue(queue);
        ASSERT_TRUE(serial);
        EXPECT_EQ(serial->write(ReadA000), c.written);
        if (c.looks >= 0) {
            EXPECT_EQ(queue.looks(), c.looks);
        }
        if (c.written) {
            EXPECT_LE(queue.lastQueued(), 0); // drained, or the driver could not tell
            EXPECT_FALSE(serial->lost());
            EXPECT_TRUE(waitForFrames(1));
        } else {
            EXPECT_TRUE(serial->lost());
            EXPECT_TRUE(serial->errorString().contains(c.lostWith))
                << serial->errorString().toStdString();
        }
    }
}

// A device that takes no bytes (here a pseudo-terminal whose far end never reads, so the line
// fills up) holds a write only until its deadline; the port then counts as lost.
TEST(SerialPort, WriteToADeviceThatTakesNoBytesEndsAtItsDeadline) {
    const int far = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    ASSERT_EQ(::grantpt(far), 0);
    ASSERT_EQ(::unlockpt(far), 0);
    PortOpenError error;
    auto port = openSerialPort(QString::fromLocal8Bit(::ptsname(far)), &error);
    ASSERT_TRUE(port) << describe(error).toStdString();
    const QByteArray frame = Frames::writeRequest(0xA000, QByteArray(Frames::MaxDataBytes, 'x'));
    constexpr int Enough = 4000; // about a megabyte, far beyond what a line holds
    int writes = 0;
    while (writes < Enough && port->write(frame))
        ++writes;
    EXPECT_LT(writes, Enough);
    EXPECT_TRUE(port->lost());
    EXPECT_TRUE(port->errorString().contains("did not leave")) << port->errorString().toStdString();
    EXPECT_FALSE(port->write(frame));
    ::close(far);
}

// However the hang-up shows first (the port's own read or write failing with EIO or EAGAIN,
// or the watch on the line), the port says that the line hung up, never the failed call's
// errno text.
TEST_F(SerialPortTest, AHangUpIsReportedAsTheHangUpHoweverItIsFound) {
    const struct {
        const char* what;
        void (*find)(RadioPort&);
    } cases[] = {
        // No turn of the event loop between the hang-up and the write: the write fails first.
        {"by a write", [](RadioPort& p) { EXPECT_FALSE(p.write(ReadA000)); }},
        {"by discarding input", [](RadioPort& p) { p.discardInput(); }},
        // Bytes on their way when the line drops: the port's reader and the watch both wake.
        {"by a read",
         [](RadioPort& p) {
             QSignalSpy lost(&p, &RadioPort::portLost);
             EXPECT_TRUE(lost.wait(5000));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectPort();
        radio.inject(QByteArray(64, '\x06'));
        radio.hangUp();
        c.find(*port);
        EXPECT_TRUE(port->lost());
        EXPECT_EQ(port->errorString(),
                  QStringLiteral("The serial line hung up (device unplugged or closed)"));
    }
}

} // namespace

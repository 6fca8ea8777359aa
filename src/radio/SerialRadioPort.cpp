#include "radio/RadioPort.h"

#include "radio/SerialLine.h"
#include "settings/StartupSettings.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How much longer than the bytes' own wire time a write may take to leave the machine. A
// device that takes no bytes for that long counts as gone, so it never holds the program.
constexpr std::chrono::milliseconds WriteMargin = 1000ms;
// The shortest pause before looking again at the driver's output queue.
constexpr std::chrono::milliseconds DrainRecheck = 1ms;

const QString HungUp = QStringLiteral("The serial line hung up (device unplugged or closed)");

bool meansDeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// What the driver says it still holds for the wire.
int driverOutputQueue(int fd) {
    int queued = 0;
    return ::ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : -1;
}

// Whether the line of `fd` has hung up (or failed) under the port.
bool hasHungUp(int fd) {
    pollfd line{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL));
}

class SerialRadioPort : public RadioPort {
public:
    explicit SerialRadioPort(OutputQueueProbe outputQueue)
        : m_outputQueue(outputQueue ? std::move(outputQueue) : driverOutputQueue) {
        connect(&m_port, &QSerialPort::readyRead, this, &RadioPort::bytesArrived);
        connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            // Errors that mean the device is gone end every operation on it.
            if (e == QSerialPort::ResourceError || e == QSerialPort::DeviceNotFoundError ||
                e == QSerialPort::PermissionError)
                markLost(m_port.errorString());
        });
    }

    ~SerialRadioPort() override { stopWatchingForHangUp(); }

    bool open(const QString& path, PortOpenError* error) {
        m_port.setPortName(path);
        const bool ok =
            m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(SerialLine::BitsPerSecond) &&
            m_port.setDataBits(QSerialPort::Data8) && m_port.setParity(QSerialPort::NoParity) &&
            m_port.setStopBits(QSerialPort::OneStop) &&
            m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            if (error)
                *error = {path, errorString(), m_port.error() == QSerialPort::PermissionError};
            return false;
        }
        if (!watchForHangUp()) {
            if (error)
                *error = {path,
                          QStringLiteral("Cannot watch the port: %1").arg(qt_error_string(errno))};
            return false;
        }
        return true;
    }

    void discardInput() override {
        if (m_lost)
            return;
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }

    // Returns once the bytes have left the machine: QSerialPort holds written bytes until the
    // event loop runs, and the driver holds them until they are on the wire. Closing the port
    // any earlier would lose them (an end command never arriving leaves the radio in
    // programming mode). Waits in a local event loop, so the window stays live.
    bool write(const QByteArray& bytes) override {
        if (m_lost)
            return false;
        if (m_port.write(bytes) != bytes.size()) {
            markLost(m_port.errorString());
            return false;
        }
        m_port.flush(); // hands the driver what it takes now, without a turn of the event loop
        return finishWriting(
            std::chrono::ceil<std::chrono::milliseconds>(SerialLine::wireTime(bytes.size())) +
            WriteMargin);
    }

    qint64 bytesWaiting() override { return m_lost ? 0 : m_port.bytesAvailable(); }
    QByteArray takeAll() override { return m_lost ? QByteArray() : m_port.readAll(); }
    bool lost() const override { return m_lost; }
    QString errorString() const override { return m_lost ? m_error : m_port.errorString(); }

private:
    bool finishWriting(std::chrono::milliseconds deadline) {
        const QDeadlineTimer until(deadline, Qt::PreciseTimer);
        QEventLoop loop;
        QTimer recheck;
        recheck.setTimerType(Qt::PreciseTimer);
        recheck.setSingleShot(true);
        connect(&recheck, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&m_port, &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
        connect(this, &RadioPort::portLost, &loop, &QEventLoop::quit);
        for (;;) {
            if (m_lost)
                return false;
            // While QSerialPort still holds bytes, its bytesWritten signal wakes the loop; then
            // the driver's queue empties at line speed.
            std::chrono::milliseconds pause = deadline;
            if (m_port.bytesToWrite() == 0) {
                const std::optional<int> queued = outputQueue();
                if (!queued)
                    return false;
                if (*queued == 0)
                    return true;
                pause = std::max(DrainRecheck, std::chrono::ceil<std::chrono::milliseconds>(
                                                   SerialLine::wireTime(*queued)));
            }
            if (until.hasExpired()) {
                markLost(QStringLiteral("The written bytes did not leave the port within %1 ms")
                             .arg(deadline.count()));
                return false;
            }
            recheck.start(std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(
                                              until.remainingTimeAsDuration())));
            loop.exec();
        }
    }

    // The bytes the driver still holds for the wire (0 where the driver cannot tell), or
    // nothing when the device has gone (the port is then lost).
    std::optional<int> outputQueue() {
        const int queued = m_outputQueue(int(m_port.handle()));
        if (queued >= 0)
            return queued;
        if (meansDeviceGone(errno)) {
            markLost(QStringLiteral("The serial device has gone"));
            return std::nullopt;
        }
        return 0;
    }

    // When the far end goes away (a USB cable pulled, the other side of a pseudo-terminal
    // closed), reads return no bytes and no error, so QSerialPort reports nothing while its
    // read notifier fires again at once. A notifier of our own, on a duplicate of the port's
    // descriptor, looks at every such wake for the hang-up; the lost port is then closed, which
    // ends every wait on it and leaves the processor idle.
    bool watchForHangUp() {
        m_watchFd = ::fcntl(int(m_port.handle()), F_DUPFD_CLOEXEC, 0);
        if (m_watchFd < 0)
            return false;
        m_watch = new QSocketNotifier(m_watchFd, QSocketNotifier::Read, this);
        connect(m_watch, &QSocketNotifier::activated, this, [this] {
            if (hasHungUp(m_watchFd))
                markLost(HungUp);
        });
        return true;
    }

    void stopWatchingForHangUp() {
        if (m_watch) {
            // This may run inside the notifier's own signal.
            m_watch->setEnabled(false);
            m_watch->deleteLater();
            m_watch = nullptr;
        }
        if (m_watchFd >= 0)
            ::close(m_watchFd);
        m_watchFd = -1;
    }

    // A failed read or write, or a queue that stopped draining, may be how a hang-up shows
    // first (EIO, or a stale EAGAIN, before the watcher's turn comes): the hang-up is then the
    // reason.
    void markLost(const QString& reason) {
        if (m_lost)
            return;
        m_lost = true;
        m_error = hasHungUp(m_watchFd) ? HungUp : reason;
        stopWatchingForHangUp();
        if (m_port.isOpen())
            m_port.close();
        emit portLost();
    }

    QSerialPort m_port;
    const OutputQueueProbe m_outputQueue;
    bool m_lost = false;
    QString m_error;
    int m_watchFd = -1;
    QSocketNotifier* m_watch = nullptr;
};

} // namespace

std::unique_ptr<RadioPort> openSerialPort(const QString& devicePath, PortOpenError* error,
                                          OutputQueueProbe outputQueue) {
    auto port = std::make_unique<SerialRadioPort>(std::move(outputQueue));
    if (!port->open(devicePath, error))
        return nullptr;
    return port;
}

std::unique_ptr<RadioPort> openPort(const SettingsFile& settings, int port, PortOpenError* error) {
    if (port < 1 || port > PortCount) {
        if (error)
            *error = {{}, QStringLiteral("COM%1 is no port of this program").arg(port)};
        return nullptr;
    }
    return openSerialPort(portDevicePath(settings, port), error);
}

QString describe(const PortOpenError& error) {
    QString text = error.devicePath.isEmpty()
                       ? error.reason
                       : QStringLiteral("%1: %2").arg(error.devicePath, error.reason);
    if (error.permissionDenied) {
        // The owner's group of the device itself, not of a link to it.
        const QFileInfo device(QFileInfo(error.devicePath).canonicalFilePath());
        QString group = device.exists() ? device.group() : QString();
        if (group.isEmpty())
            group = QStringLiteral("dialout"); // what serial devices belong to on most systems
        text += QStringLiteral("\n\nThis user may not use the port. Add it to the group that "
                               "owns the device (%1), for example with\n"
                               "    sudo usermod -aG %1 $USER\n"
                               "then log out and log in again.")
                    .arg(group);
    }
    return text;
}

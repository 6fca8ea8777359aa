#include "radio/RadioOutcome.h"
#include "radio/RadioPort.h"

#include "base/StartupSettings.h"
#include "radio/SerialLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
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
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How much longer than the bytes' own wire time a write may take to leave the machine. A
// device that takes no bytes for that long counts as gone, so it never holds the program.
constexpr std::chrono::milliseconds WriteMargin = 1000ms;
// The shortest pause before looking again at the driver's output queue.
constexpr std::chrono::milliseconds DrainRecheck = 1ms;

QString inUseReason() {
    return QCoreApplication::translate("SerialRadioPort", "The device is in use");
}

QString hungUpReason() {
    return QCoreApplication::translate("SerialRadioPort",
                                       "The serial line hung up (device unplugged or closed)");
}

bool canReadAndWrite(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}

// The names under which programs following the lock file convention lock the device: the
// name used and the kernel's name, without "/dev/".
QStringList lockNamesOf(const QString& path) {
    QStringList names;
    for (const QString& name : {path, QFileInfo(path).canonicalFilePath()}) {
        const QString bare = name.startsWith(QLatin1String("/dev/")) ? name.mid(5) : name;
        if (!bare.isEmpty() && !names.contains(bare))
            names << bare;
    }
    return names;
}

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
        PortOpenError failure;
        failure.devicePath = path;
        if (!lockDevice(path, &failure)) {
            if (error)
                *error = failure;
            return false;
        }
        m_port.setPortName(path);
        const bool ok =
            m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(SerialLine::BitsPerSecond) &&
            m_port.setDataBits(QSerialPort::Data8) && m_port.setParity(QSerialPort::NoParity) &&
            m_port.setStopBits(QSerialPort::OneStop) &&
            m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            // QSerialPort says "permission error" also for a device another program locked
            // by name or holds in exclusive mode; this user may open the device, so it is in
            // use.
            if (m_port.error() == QSerialPort::PermissionError)
                failure.problem =
                    canReadAndWrite(path) ? PortProblem::InUse : PortProblem::PermissionDenied;
            failure.reason = errorString();
            if (error)
                *error = explained(failure);
            return false;
        }
        if (!watchForHangUp()) {
            failure.reason =
                QCoreApplication::translate("SerialRadioPort", "Cannot watch the port: %1")
                    .arg(qt_error_string(errno));
            if (error)
                *error = failure;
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
    // Takes the device for this port before the serial port touches it, so a device in use is
    // refused without disturbing the program that uses it: opening a descriptor of it (which
    // changes nothing on the line) says whether this user may use it and whether its
    // exclusive mode keeps others out; the lock by its device number says whether another
    // program or port holds it.
    bool lockDevice(const QString& path, PortOpenError* failure) {
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int cause = errno;
            failure->reason = qt_error_string(cause);
            if (cause == EACCES || cause == EPERM)
                failure->problem = PortProblem::PermissionDenied;
            else if (cause == EBUSY)
                failure->problem = PortProblem::InUse;
            *failure = explained(*failure);
            return false;
        }
        DeviceHolder holder;
        QString problem;
        m_lock = DeviceLock::take(fd, serialLockFolder(), &holder, &problem, lockNamesOf(path));
        ::close(fd);
        if (m_lock)
            return true;
        if (!problem.isEmpty()) {
            failure->reason = problem;
            return false;
        }
        failure->problem = PortProblem::InUse;
        failure->holder = holder;
        failure->reason = inUseReason();
        return false;
    }

    // The failure with what the system tells about it: who may use the device, or who holds
    // it.
    static PortOpenError explained(PortOpenError failure) {
        if (failure.problem == PortProblem::PermissionDenied &&
            !deviceAccessOf(failure.devicePath, &failure.access))
            failure.problem = PortProblem::Other;
        if (failure.problem == PortProblem::InUse) {
            failure.reason = inUseReason();
            struct stat info {};
            if (::stat(QFile::encodeName(failure.devicePath).constData(), &info) == 0)
                failure.holder =
                    deviceHolder(serialLockFolder(), info.st_rdev, lockNamesOf(failure.devicePath));
            // The device's lock files are this port's own by now; they name no other program.
            if (failure.holder.pid == ::getpid())
                failure.holder = {};
        }
        return failure;
    }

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
                markLost(
                    QCoreApplication::translate(
                        "SerialRadioPort", "The written bytes did not leave the port within %1 ms")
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
            markLost(QCoreApplication::translate("SerialRadioPort", "The serial device has gone"));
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
                markLost(hungUpReason());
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
        m_error = hasHungUp(m_watchFd) ? hungUpReason() : reason;
        stopWatchingForHangUp();
        if (m_port.isOpen())
            m_port.close();
        emit portLost();
    }

    std::unique_ptr<DeviceLock> m_lock; // released after the port is closed
    // A child, so that it moves with this port to the thread that works with it.
    QSerialPort m_port{this};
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
        if (error) {
            *error = {};
            error->reason =
                QCoreApplication::translate("SerialRadioPort", "COM%1 is no port of this program")
                    .arg(port);
        }
        return nullptr;
    }
    return openSerialPort(portDevicePath(settings, port), error);
}

QString describe(const PortOpenError& error) {
    QString reason = error.reason;
    if (error.problem == PortProblem::InUse) {
        const DeviceHolder& holder = error.holder;
        reason = QCoreApplication::translate("SerialRadioPort",
                                             "The device is in use by another program");
        if (holder.pid > 0)
            reason += holder.program.isEmpty()
                          ? QCoreApplication::translate("SerialRadioPort", " (process %1)")
                                .arg(holder.pid)
                          : QCoreApplication::translate("SerialRadioPort", " (%1, process %2)")
                                .arg(holder.program)
                                .arg(holder.pid);
        reason += QCoreApplication::translate("SerialRadioPort",
                                              ". Try again once it has finished with the device.");
    }
    QString text = error.devicePath.isEmpty()
                       ? reason
                       : QStringLiteral("%1: %2").arg(error.devicePath, reason);
    if (error.problem == PortProblem::PermissionDenied)
        text += QStringLiteral("\n\n") + accessAdvice(error.access);
    return text;
}

QString describeBriefly(const PortOpenError& error) {
    const QString named = describe(error);
    const QString prefix = error.devicePath + QStringLiteral(": ");
    return oneLine(
        !error.devicePath.isEmpty() && named.startsWith(prefix) ? named.mid(prefix.size()) : named);
}

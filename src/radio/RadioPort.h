#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The byte pipe to the radio. The serial port implements it; a test can put a device that
// fails on purpose behind it.
class RadioPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Drops every byte received so far, also those the system holds but has not delivered.
    virtual void discardInput() = 0;
    // Writes all bytes in order and returns once they have left the machine, so closing the
    // port right after loses none; false when the port failed.
    virtual bool write(const QByteArray& bytes) = 0;
    virtual qint64 bytesWaiting() = 0;
    virtual QByteArray takeAll() = 0;
    // True once the port was lost (cable pulled, device gone, far end closed); errorString()
    // says why. A lost port stays lost; portLost is emitted once.
    virtual bool lost() const = 0;
    virtual QString errorString() const = 0;

signals:
    void bytesArrived();
    void portLost();
};

class SettingsFile;

// Why a serial port could not be opened.
struct PortOpenError {
    QString devicePath;            // the device the port number leads to (empty: none)
    QString reason;                // the system's reason
    bool permissionDenied = false; // the device exists, but this user may not open it
};

// What a user needs to know about a port that did not open: the device, the system's reason
// and, when access was denied, how a Linux user gets access (membership of the group that owns
// the device, then logging in again).
QString describe(const PortOpenError& error);

// How many written bytes the driver of the open serial device `fd` still holds for the wire,
// or -1 with errno set when it cannot say. The serial port asks the driver (TIOCOUTQ); a
// pseudo-terminal holds none, so a test puts a queue of its own here.
using OutputQueueProbe = std::function<int(int fd)>;

// The serial port at `devicePath`, opened at SerialLine::BitsPerSecond, 8 data bits, no
// parity, 1 stop bit, no flow control. On failure returns nothing and sets `error` to the
// system's reason. A write that cannot leave the machine within its deadline (the bytes' wire
// time and a margin), or a line that hangs up, closes the port and makes it lost; a port lost
// on a line that has hung up says so, whatever failed first.
std::unique_ptr<RadioPort> openSerialPort(const QString& devicePath, PortOpenError* error,
                                          OutputQueueProbe outputQueue = {});

// Serial port n (1..4) at the device path the settings give for it.
std::unique_ptr<RadioPort> openPort(const SettingsFile& settings, int port, PortOpenError* error);

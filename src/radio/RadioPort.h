#pragma once

#include "radio/DeviceAccess.h"
#include "radio/DeviceLock.h"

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
enum class PortProblem {
    Other,            // missing device, not a serial port, ...
    PermissionDenied, // the device exists, but this user may not open it
    InUse,            // another program (or another port of this one) holds the device
};

struct PortOpenError {
    QString devicePath; // the device the port number leads to (empty: none)
    QString reason;     // the system's reason
    PortProblem problem = PortProblem::Other;
    DeviceAccess access; // for PermissionDenied: the device's owner, group and mode
    DeviceHolder holder; // for InUse: who holds it, where the system tells
};

// What a user needs to know about a port that did not open: the device, the system's reason
// and, when access was denied, whether joining the device's group gives access (or that the
// device is not accessible to this user); a device in use is said to be in use, with the
// process holding it where the system tells, and no advice about permissions.
QString describe(const PortOpenError& error);

// The same on one line and without the device's path in front: for where the device is named
// already (a row of its own, "COM2: ...").
QString describeBriefly(const PortOpenError& error);

// How many written bytes the driver of the open serial device `fd` still holds for the wire,
// or -1 with errno set when it cannot say. The serial port asks the driver (TIOCOUTQ); a
// pseudo-terminal holds none, so a test puts a queue of its own here.
using OutputQueueProbe = std::function<int(int fd)>;

// The serial port at `devicePath`, opened at SerialLine::BitsPerSecond, 8 data bits, no
// parity, 1 stop bit, no flow control, and held exclusively (DeviceLock, and the port's
// exclusive mode) until it is closed: a device another program or port holds is refused
// before anything is done to it. On failure returns nothing and sets `error` to the
// system's reason. A write that cannot leave the machine within its deadline (the bytes' wire
// time and a margin), or a line that hangs up, closes the port and makes it lost; a port lost
// on a line that has hung up says so, whatever failed first.
std::unique_ptr<RadioPort> openSerialPort(const QString& devicePath, PortOpenError* error,
                                          OutputQueueProbe outputQueue = {});

// Serial port n (1..4) at the device path the settings give for it.
std::unique_ptr<RadioPort> openPort(const SettingsFile& settings, int port, PortOpenError* error);

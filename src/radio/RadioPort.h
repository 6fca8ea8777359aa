#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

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

// The serial port at `devicePath`, opened at SerialLine::BitsPerSecond, 8 data bits, no
// parity, 1 stop bit, no flow control. On failure returns nothing and sets `error` to the
// system's reason. A write that cannot leave the machine within its deadline (the bytes' wire
// time and a margin), or a line that hangs up, closes the port and makes it lost.
std::unique_ptr<RadioPort> openSerialPort(const QString& devicePath, QString* error);

// Serial port n (1..4) at the device path the settings give for it.
std::unique_ptr<RadioPort> openPort(const SettingsFile& settings, int port, QString* error);

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

// Who holds a serial device, as far as the system tells.
struct DeviceHolder {
    pid_t pid = 0;   // 0 when no lock file names the process
    QString program; // the process's name, when the system tells
};

// Holds a serial device exclusively for as long as it lives, by the device itself (its device
// number), so that two names of one device (a /dev/serial/by-id link and ttyUSB0) exclude each
// other:
// - an advisory lock (flock) on a descriptor of the device, which the system drops when the
//   holder dies, so a killed copy never blocks the device;
// - the lock file of the serial lock convention named by the device number
//   ("LCK.188.000", the holder's process number as ten digits), in the lock folder when it is
//   writable, which other programs that follow the convention honour and which says who holds
//   the device. A lock file whose process is gone (or unreadable) is stale and replaced.
// A program that ignores both can still open the device and read or write it (root even when
// the serial port's exclusive mode is set); nothing the system offers stops it.
class DeviceLock {
public:
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Locks the device open as `fd`. Null when another process, or another port of this one,
    // holds it (`holder` then says who where the system tells), or when a lock file of the
    // device is no lock file (a folder, a pipe, a link; `problem` then says "cannot use the
    // lock file <path>: <why>"). The lock files by name of the device's `names` ("ttyUSB0",
    // "serial/by-id/...") are honoured while their process runs, whatever it is called.
    // Lock files are read without blocking and without following a link. `lockFolder` empty:
    // no lock file, only the advisory lock.
    static std::unique_ptr<DeviceLock> take(int fd, const QString& lockFolder, DeviceHolder* holder,
                                            QString* problem = nullptr,
                                            const QStringList& names = {});

    // The lock file's path, empty when none was made.
    const QString& lockFile() const { return m_lockFile; }

    // The lock file's name for a device number, and for a device's name ("LCK..ttyUSB0").
    static QString lockFileName(dev_t device);
    static QString nameLockFileName(QString name);

private:
    DeviceLock() = default;
    int m_fd = -1;
    QString m_lockFile;
};

// The folder for serial lock files: /var/lock (or /run/lock) when this user may write there,
// else empty.
QString serialLockFolder();

// Who holds the device, from the lock files in `lockFolder`: the one named by the device
// number, then the conventional ones by name ("LCK..ttyUSB0") for each of `names`.
DeviceHolder deviceHolder(const QString& lockFolder, dev_t device, const QStringList& names);

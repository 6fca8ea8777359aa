#pragma once

#include <QString>

#include <sys/types.h>

// Who may use a device node: what stat() and the user database say about it, and whether this
// process is in the device's group.
struct DeviceAccess {
    QString owner; // user name, or the number when it has no name
    QString group; // group name, or the number when it has no name
    gid_t groupId = 0;
    mode_t mode = 0;      // permission bits (the 07777 part of st_mode)
    bool inGroup = false; // the process already holds the group
    // The user database lists this user in the group; a login that began before the user
    // joined it does not hold it yet.
    bool joinedGroup = false;
};

// What the system says about the device behind `path` (links followed); false when it cannot
// be looked at.
[[nodiscard]] bool deviceAccessOf(const QString& path, DeviceAccess* access);

// Whether joining the device's group is how a user gets access: the group may read and write
// the device, and it is an ordinary group for device access (dialout, uucp, plugdev...), not
// root's or another group whose membership gives far more than this device.
bool groupGivesAccess(const DeviceAccess& access);

// The advice for a user who may not open the device: join its group when that gives access
// (and log in again; only log in again when the user joined it already), else that the device is
// not accessible to this user, with its owner and mode. Never advises a group that would not help
// or would give more than the device.
QString accessAdvice(const DeviceAccess& access);

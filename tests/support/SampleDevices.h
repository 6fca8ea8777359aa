#pragma once

#include "radio/SerialDevices.h"

// A USB programming cable as the system lists it: a Prolific USB-serial adapter the user may
// open, known by its kernel path and, where given, its stable name.
inline SerialDevice usbCable(const QString& systemPath, const QString& stableName = {}) {
    SerialDevice device;
    device.systemPath = systemPath;
    device.stableName = stableName;
    device.description = "USB-Serial Controller";
    device.manufacturer = "Prolific";
    device.vendorId = 0x067b;
    device.productId = 0x2303;
    device.accessible = true;
    return device;
}

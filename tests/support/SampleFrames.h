#pragma once

#include "radio/Frames.h"

#include <QByteArray>

// A read request of one channel record (10 bytes at 0xA000), which the port and link tests send.
inline const QByteArray ReadA000 = Frames::readRequest(10, 0xA000);

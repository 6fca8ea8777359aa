#pragma once

#include <QString>

#include <optional>

// Where a radio's cable is: a serial device on this computer, or a serial port that a device
// server (ser2net) offers on the network, named "rfc2217://HOST:PORT" (Telnet COM port control:
// this program sets the line) or "tcp://HOST:PORT" (raw bytes: the server sets the line).
struct PortAddress {
    enum class Kind { Device, Rfc2217, RawTcp };

    Kind kind = Kind::Device;
    QString device; // Device: its path
    QString host;   // network kinds: a name or an address (IPv6 without its brackets)
    quint16 port = 0;

    bool isNetwork() const { return kind != Kind::Device; }

    // The address a port name gives. A name that starts with a network scheme must name a host
    // and a port 1..65535 ("rfc2217://bench3:7002", "tcp://[::1]:7002"); nothing when it does
    // not. Any other name is a device path.
    static std::optional<PortAddress> parse(const QString& name);

    // The name as the program shows it: the device path, or "rfc2217://HOST:PORT".
    QString name() const;
};

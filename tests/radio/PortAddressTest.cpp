#include "radio/PortAddress.h"

#include <gtest/gtest.h>

namespace {

// What a port name stands for: a device path, or a network serial port with host and port.
TEST(PortAddressTest, ANameIsADevicePathOrANetworkPortWithHostAndPort) {
    using Kind = PortAddress::Kind;
    const struct {
        const char* name;
        bool valid;
        Kind kind;
        const char* host;
        int port;
        const char* shown;
    } cases[] = {
        {"/dev/ttyUSB0", true, Kind::Device, "", 0, "/dev/ttyUSB0"},
        {"COM2", true, Kind::Device, "", 0, "COM2"},
        {"rfc2217://bench3:7002", true, Kind::Rfc2217, "bench3", 7002, "rfc2217://bench3:7002"},
        {"RFC2217://bench3:7002", true, Kind::Rfc2217, "bench3", 7002, "rfc2217://bench3:7002"},
        {"tcp://127.0.0.1:4001", true, Kind::RawTcp, "127.0.0.1", 4001, "tcp://127.0.0.1:4001"},
        {"tcp://[::1]:4001", true, Kind::RawTcp, "::1", 4001, "tcp://[::1]:4001"},
        {"rfc2217://bench3", false, Kind::Rfc2217, "", 0, ""},   // no port
        {"rfc2217://bench3:0", false, Kind::Rfc2217, "", 0, ""}, // no such port
        {"rfc2217://bench3:65536", false, Kind::Rfc2217, "", 0, ""},
        {"tcp://:4001", false, Kind::RawTcp, "", 0, ""},            // no host
        {"tcp://bench3:4001/x", false, Kind::RawTcp, "", 0, ""},    // a path
        {"tcp://user@bench3:4001", false, Kind::RawTcp, "", 0, ""}, // a user
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PortAddress> address = PortAddress::parse(QString::fromLatin1(c.name));
        // ASSERT ends the test on a mismatch, so a parse that unexpectedly fails is never
        // dereferenced below.
        ASSERT_EQ(address.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(address->kind, c.kind);
        EXPECT_EQ(address->host, QString::fromLatin1(c.host));
        EXPECT_EQ(address->port, c.port);
        // name() rebuilds the text in one form: the scheme in lower case and an IPv6 host put back
        // in brackets.
        EXPECT_EQ(address->name(), QString::fromLatin1(c.shown));
        EXPECT_EQ(address->isNetwork(), c.kind != Kind::Device);
    }
}

} // namespace

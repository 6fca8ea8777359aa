#pragma once

#include "radio/RadioLink.h"
#include "radio/RadioPort.h"

#include <memory>

class SettingsFile;

// A radio dialog's connection: the serial port it opened, and the link over it.
class RadioConnection {
public:
    // Opens serial port n (1..4) as the settings name it; on failure nothing is open and
    // `error` says why.
    bool open(const SettingsFile& settings, int port, PortOpenError* error) {
        close();
        m_port = openPort(settings, port, error);
        if (m_port)
            m_link = std::make_unique<RadioLink>(*m_port);
        return m_port != nullptr;
    }

    // Open and not lost (a cable pulled since it was opened loses it).
    bool isReady() const { return m_port && !m_port->lost(); }

    void close() {
        m_link.reset();
        m_port.reset();
    }

    // The link over the open port; only while one is open.
    RadioLink& link() { return *m_link; }

private:
    std::unique_ptr<RadioPort> m_port;
    std::unique_ptr<RadioLink> m_link;
};

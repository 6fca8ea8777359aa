#pragma once

#include "radio/SerialDevices.h"

#include <QObject>

#include <utility>

class QWidget;
class Session;

// The serial-port choice the radio commands use: one of COM1..COM4, or none when the stored
// number names no port. Choosing a port stores it in the settings as "COM" of "Option"; the
// port itself is opened only by the radio dialogs.
class RadioCommands : public QObject {
    Q_OBJECT
public:
    // Dialogs the commands open are shown over `window`.
    RadioCommands(QWidget* window, Session& session);

    // The chosen port 1..4, or 0 when none is chosen.
    int port() const { return m_port; }

    // Shows the port read at start-up without storing it again.
    void showPort(int port);
    // The user's choice: shown and stored.
    void selectPort(int port);

    // Program > Read Data from Radio: the read dialog, modal, on the chosen port. It is not
    // shown when the port cannot be opened.
    void read();

    // Program > Write Data to Radio: the write dialog, modal, on the chosen port. It is not
    // shown when the port cannot be opened.
    void write();

    // Tool > Communication Port > Choose Device...: the device list for the chosen port; the
    // device chosen is stored as the port's device ("COMn" of "Ports"), its stable name
    // preferred. Does nothing when no port is chosen.
    void chooseDevice();

    // The device serial port n leads to.
    QString deviceOf(int port) const;

    // Where the list of serial devices comes from (the system's unless set).
    const SerialDeviceSource& devices() const { return m_devices; }
    void setDevices(SerialDeviceSource devices) { m_devices = std::move(devices); }

    // Tool > Test Mode...: the test-mode dialog, modal, on the chosen port. It is not shown
    // when the port cannot be opened.
    void testMode();

signals:
    void portChanged(int port);
    // A port was given another device.
    void deviceChanged(int port);

private:
    QWidget* m_window;
    Session& m_session;
    int m_port = 0;
    SerialDeviceSource m_devices = systemSerialDevices;
};

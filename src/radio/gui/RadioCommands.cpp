/*
 * Keeps the chosen serial port (1..4, or 0 for none) and opens the read, write and test-mode
 * dialogs on it. Each dialog opens the port itself and is shown modal only when that open
 * succeeds. Port and device choices are written to the settings. When a write fails, the session
 * is told and the choice still holds for the run.
 */
#include "radio/gui/RadioCommands.h"

#include "base/SettingsKeys.h"
#include "base/StartupSettings.h"
#include "codeplug/Session.h"
#include "radio/gui/DeviceDialog.h"
#include "radio/gui/ReadDialog.h"
#include "radio/gui/TestModeDialog.h"
#include "radio/gui/WriteDialog.h"
#include "ui/ModalRun.h"

#include <QWidget>

RadioCommands::RadioCommands(QWidget* window, Session& session)
    : QObject(window), m_window(window), m_session(session) {}

void RadioCommands::showPort(int port) {
    // Any number outside 1..4 becomes 0, so showPort(5) shows no port; the signal is emitted even
    // when the value did not change.
    m_port = port >= 1 && port <= PortCount ? port : 0;
    emit portChanged(m_port);
}

void RadioCommands::selectPort(int port) {
    showPort(port);
    // Nothing is stored for a number that names no port, so the stored port stays as it was.
    if (m_port == 0)
        return;
    // The choice holds for this run even when it cannot be stored.
    QString error;
    if (!m_session.settings().setValue(SettingsKeys::OptionSection, SettingsKeys::Com,
                                       QString::number(m_port), &error))
        m_session.noteSettingsProblem(error);
}

void RadioCommands::read() {
    ReadDialog dialog(m_session, m_window);
    if (dialog.load(m_port))
        execModal(dialog);
}

void RadioCommands::write() {
    WriteDialog dialog(m_session, m_window);
    if (dialog.load(m_port))
        execModal(dialog);
}

void RadioCommands::testMode() {
    TestModeDialog dialog(m_session.settings(), m_window);
    if (dialog.load(m_port))
        execModal(dialog);
}

QString RadioCommands::deviceOf(int port) const {
    return portDevicePath(m_session.settings(), port);
}

void RadioCommands::chooseDevice() {
    if (m_port == 0)
        return;
    // Taken before the modal dialog runs, so the chosen device is stored for the port the dialog
    // was opened on.
    const int port = m_port;
    DeviceDialog dialog(port, deviceOf(port), m_devices, m_window);
    if (execModal(dialog) != QDialog::Accepted || !dialog.chosen())
        return;
    QString error;
    if (!m_session.settings().setValue(SettingsKeys::PortsSection, SettingsKeys::portKey(port),
                                       storedName(*dialog.chosen()), &error)) {
        m_session.noteSettingsProblem(error);
        return;
    }
    emit deviceChanged(port);
}

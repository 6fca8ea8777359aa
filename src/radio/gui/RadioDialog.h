#pragma once

#include "radio/RadioConnection.h"

#include <QDialog>
#include <QList>

#include <functional>

class SettingsFile;
struct MessageRequest;

// What the read, write and test-mode dialogs share: the serial port chosen for them, open from
// Load until the dialog closes and opened again when it was lost; one operation on the radio at
// a time (Busy), during which the dialog refuses to close; and the rule for their messages'
// window: the window the dialog is shown over while the dialog is not showing, the dialog
// itself once it is.
class RadioDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog says when its port cannot open, given the device and the reason.
    using CannotOpenMessage = MessageRequest (*)(const QString& details);

    RadioDialog(const SettingsFile& settings, CannotOpenMessage cannotOpen, QWidget* parent);
    ~RadioDialog() override;

    // Opens serial port n (1..4). On failure shows why and returns false; the dialog is then
    // not to be shown.
    bool Load(int port);

    bool isBusy() const { return Busy; }

    // Escape and the close box (QDialog routes it here): refused while Busy, else the port is
    // closed.
    void reject() override;

protected:
    // Runs `operation` on the link unless one already runs or the port cannot be (re)opened;
    // while it runs the dialog is Busy and `disabled` are disabled. Both end with the
    // operation, however it ends.
    void runOperation(const QList<QWidget*>& disabled,
                      const std::function<void(RadioLink&)>& operation);

    // Shows a message over the window the rule above names.
    void tell(const MessageRequest& message);

private:
    bool openPort();

    const SettingsFile& m_settings;
    CannotOpenMessage m_cannotOpen;
    int m_portNumber = 0;
    RadioConnection m_radio;
    bool Busy = false;
};

#pragma once

#include "RadioConnection.h"
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class Session;
class Xp_ProgressBar;

namespace ReadOperation {
struct SessionResult;
}

// "Read Data from Radio": reads the radio on the chosen port into the program's plan. The port
// is open from Load until the dialog closes. While a read runs (Busy) a second click on
// "&Read" does nothing and the dialog refuses to close.
class dlgREAD : public QDialog {
    Q_OBJECT
public:
    dlgREAD(Session& session, QWidget* parent);
    ~dlgREAD() override;

    // Opens serial port n (1..4). On failure shows why and returns false; the dialog is then
    // not to be shown.
    bool Load(int port);

    bool isBusy() const { return Busy; }

    // "&Read": one whole read; the dialog stays open afterwards.
    void CmdStart_Click();

    // Escape and the close box (QDialog routes it here): refused while Busy, else the port is
    // closed.
    void reject() override;

private:
    bool openPort();
    void closePort();
    void report(const ReadOperation::SessionResult& result);

    Session& m_session;
    int m_portNumber = 0;
    RadioConnection m_radio;
    QPushButton* m_start = nullptr;
    Xp_ProgressBar* m_bar = nullptr;
    QLabel* m_note = nullptr;
    bool Busy = false;
};

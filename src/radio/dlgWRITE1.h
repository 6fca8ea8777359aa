#pragma once

#include "MemoryImage.h"
#include "RadioConnection.h"
#include "WriteOperation.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class AlignField;
class QGroupBox;
class QPushButton;
class QRadioButton;
class Session;
class Xp_ProgressBar;

// "向对讲机写数据": writes the program's plan into the radio on the chosen port, in one of four
// modes (the initialising write also writes the sixteen alignment values), and sends the
// burn-in command. The port is open from Load until the dialog closes. While a write or the
// burn-in runs (Busy) the start buttons do nothing, the mode buttons are disabled and the
// dialog refuses to close.
class dlgWRITE1 : public QDialog {
    Q_OBJECT
public:
    dlgWRITE1(Session& session, QWidget* parent);
    ~dlgWRITE1() override;

    // Opens serial port n (1..4) and shows the stored mode. On failure shows why and returns
    // false; the dialog is then not to be shown.
    bool Load(int port);

    bool isBusy() const { return Busy; }

    // The write in the checked mode; the dialog stays open afterwards.
    void CmdStart_Click();
    // The burn-in command; when the radio does not answer, the initialising mode is chosen.
    void Command1_Click();

    // Escape and the close box: refused while Busy, else the port is closed.
    void reject() override;

private:
    void buildModes();
    void buildAlignFields();
    // Checks the mode's button and shows its caption and colour on CmdStart; `store` also
    // writes it into the settings.
    void chooseMode(WriteOperation::Mode mode, bool store);
    void setModesEnabled(bool enabled);
    std::optional<MemoryImage::AlignValues> alignValues();
    bool openPort();
    bool portReady();
    void closePort();
    void report(const WriteOperation::Result& result);

    Session& m_session;
    int m_portNumber = 0;
    RadioConnection m_radio;
    QPushButton* m_start = nullptr;
    QPushButton* m_burnIn = nullptr;
    QGroupBox* m_modeFrame = nullptr;
    QGroupBox* m_alignFrame = nullptr;
    std::array<QRadioButton*, 4> m_modes{};
    std::optional<WriteOperation::Mode> m_mode;
    Xp_ProgressBar* m_bar = nullptr;
    bool Busy = false;
};

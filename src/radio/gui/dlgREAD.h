#pragma once

#include "radio/gui/RadioDialog.h"

class QLabel;
class QPushButton;
class Session;
class Xp_ProgressBar;

namespace ReadOperation {
struct SessionResult;
}

// "Read Data from Radio": reads the radio on the chosen port into the program's plan. While a
// read runs a second click on "&Read" does nothing (see RadioDialog).
class dlgREAD : public RadioDialog {
    Q_OBJECT
public:
    dlgREAD(Session& session, QWidget* parent);

    // "&Read": one whole read; the dialog stays open afterwards.
    void CmdStart_Click();

private:
    void report(const ReadOperation::SessionResult& result);

    Session& m_session;
    QPushButton* m_start = nullptr;
    Xp_ProgressBar* m_bar = nullptr;
    QLabel* m_note = nullptr;
};

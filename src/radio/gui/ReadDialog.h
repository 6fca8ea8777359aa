#pragma once

#include "radio/ReadOperation.h"
#include "radio/gui/RadioDialog.h"

#include <optional>

class QLabel;
class QPushButton;
class Session;
class SegmentedProgressBar;

struct JobResult;

// "Read Data from Radio": reads the radio on the chosen port into the program's plan. While a
// read runs a second click on "&Read" does nothing (see RadioDialog). The band the radio names
// is taken as soon as it is known; the plan once the read has succeeded.
class ReadDialog : public RadioDialog {
    Q_OBJECT
public:
    ReadDialog(Session& session, QWidget* parent);

    // "&Read": one whole read; the dialog stays open afterwards.
    void onRead();

private:
    void takeBand(const QString& bandText);
    void report(const JobResult& result);

    Session& m_session;
    QPushButton* m_start = nullptr;
    SegmentedProgressBar* m_bar = nullptr;
    QLabel* m_note = nullptr;
    // The band the running read's radio named, and how the band list took it.
    std::optional<QString> m_bandText;
    ReadOperation::BandTaken m_bandTaken;
};

/*
 * Reads the radio into the session's plan from the dialog's one button. The click hands a closure
 * to runOperation, which runs it with a RadioLink. The closure resets the note and the bar, ties
 * the read's progress callbacks to the bar, runs ReadOperation::readInto and passes the result to
 * report. report shows a message for a failed outcome, or on success a note naming the settings
 * left as they were, and apart from the outcome warns when the band list was full.
 */
#include "radio/gui/dlgREAD.h"

#include "codeplug/Session.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"
#include "radio/ReadOperation.h"
#include "radio/gui/ReadMessages.h"
#include "ui/Prompts.h"
#include "ui/Xp_ProgressBar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The settings the radio held values for that their lists do not have.
QString notTakenNote(const QList<Feature>& notTaken) {
    QStringList labels;
    for (Feature feature : notTaken)
        labels << featureList(feature).label;
    return QStringLiteral("Not taken from the radio, kept as they were (the radio holds a value "
                          "their lists do not offer): ") +
           labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

dlgREAD::dlgREAD(Session& session, QWidget* parent)
    : RadioDialog(session.settings(), &ReadMessages::cannotOpenPort, parent), m_session(session) {
    setObjectName(QStringLiteral("dlgREAD"));
    setWindowTitle(QStringLiteral("Read Data from Radio"));

    auto* info = new QLabel(
        QStringLiteral(
            "Connect the radio to the programming cable, switch it on, then press Read."),
        this);
    info->setObjectName(QStringLiteral("LblInfo"));
    info->setWordWrap(true);
    m_bar = new Xp_ProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbar"));
    m_bar->setMinimumWidth(320);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LblNotTaken"));
    m_note->setWordWrap(true);
    // Hidden until a successful read leaves some settings untaken.
    m_note->hide();
    m_start = new QPushButton(QStringLiteral("&Read"), this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &dlgREAD::CmdStart_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(m_bar);
    layout->addWidget(m_note);
    layout->addWidget(m_start, 0, Qt::AlignRight);
    // The fixed size follows the layout's size hint, so the dialog resizes as the note is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void dlgREAD::CmdStart_Click() {
    runOperation({}, [this](RadioLink& link) {
        // The dialog stays open, so each new read first clears what the last one showed.
        m_note->hide();
        m_bar->setValue(0);
        ReadOperation::Progress progress;
        // The read sets the bar's maximum through range, and each step adds one.
        progress.range = [this](int maximum) { m_bar->setMax(maximum); };
        progress.step = [this] { m_bar->setValue(m_bar->Value() + 1); };
        report(ReadOperation::readInto(m_session, link, progress));
    });
}

void dlgREAD::report(const ReadOperation::SessionResult& result) {
    switch (result.read.outcome) {
    case RadioOutcome::Success:
        if (!result.read.plan.notTaken.isEmpty()) {
            m_note->setText(notTakenNote(result.read.plan.notTaken));
            m_note->show();
        }
        break;
    // Each of these failures gets the same advice to check the connections.
    case RadioOutcome::NoAnswer:
    case RadioOutcome::RequestFailed:
    case RadioOutcome::Refused:
    case RadioOutcome::NotUnderstood:
    case RadioOutcome::Stopped:
        tell(ReadMessages::checkConnections());
        break;
    case RadioOutcome::PortLost:
        tell(ReadMessages::connectionLost(result.read.reason));
        break;
    case RadioOutcome::WrongModel:
        tell(ReadMessages::wrongModel());
        break;
    }
    // Checked whatever the outcome, and only when the read yielded band text to name.
    if (result.band.placement == BandList::Placement::Full && result.read.bandText)
        tell(CodeplugMessages::bandListFull(*result.read.bandText));
}

/*
 * Builds the read dialog and runs one read job per click through RadioDialog. Progress drives the
 * bar, and the band the radio names goes to the session as soon as it arrives. When the job ends,
 * the result either puts the read plan into the session or shows the outcome's message. The band
 * text and how the band list took it are kept in members between those callbacks, so a full band
 * list can be reported once the job has ended.
 */
#include "radio/gui/ReadDialog.h"

#include "codeplug/Session.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "radio/RadioJob.h"
#include "radio/gui/OutcomeMessage.h"
#include "radio/gui/ReadMessages.h"
#include "ui/Prompts.h"
#include "ui/SegmentedProgressBar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The settings the radio held values for that their lists do not have.
QString notTakenNote(const QList<Feature>& notTaken) {
    // Collects the list label of each feature the plan left untaken; the labels are joined with ",
    // " and the sentence ends with a full stop.
    QStringList labels;
    for (Feature feature : notTaken)
        labels << featureList(feature).label;
    return QStringLiteral("Not taken from the radio, kept as they were (the radio holds a value "
                          "their lists do not offer): ") +
           labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

ReadDialog::ReadDialog(Session& session, QWidget* parent)
    : RadioDialog(session.settings(), &ReadMessages::cannotOpenPort, parent), m_session(session) {
    setObjectName(QStringLiteral("dlgREAD"));
    setWindowTitle(tr("Read Data from Radio"));

    auto* info = new QLabel(
        tr("Connect the radio to the programming cable, switch it on, then press Read."), this);
    info->setObjectName(QStringLiteral("LblInfo"));
    info->setWordWrap(true);
    m_bar = new SegmentedProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbar"));
    m_bar->setMinimumWidth(320);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LblNotTaken"));
    m_note->setWordWrap(true);
    m_note->hide();
    m_start = new QPushButton(tr("&Read"), this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &ReadDialog::onRead);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(m_bar);
    layout->addWidget(m_note);
    layout->addWidget(m_start, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ReadDialog::onRead() {
    if (isBusy())
        return;
    // Cleared so that a band named during an earlier read is not reported as full again after this
    // one.
    m_bandText.reset();
    m_bandTaken = {};
    RadioJob job;
    job.kind = RadioJob::Kind::Read;
    job.current = m_session.codeplug().features();
    startJob(job, {},
             // The bar starts again and the last read's note goes once the port is open and the
             // read begins (a port that does not open again leaves both as they were).
             {[this](JobStage, int step, int steps) {
                  if (step == 0)
                      m_note->hide();
                  showStep(*m_bar, step, steps);
              },
              [this](const QString& bandText) { takeBand(bandText); },
              [this](const JobResult& result) { report(result); }});
}

void ReadDialog::takeBand(const QString& bandText) {
    m_bandText = bandText;
    m_bandTaken = ReadOperation::takeBand(m_session, bandText);
}

void ReadDialog::report(const JobResult& result) {
    // Only a lost port passes the result's reason on; the other two messages ignore it.
    static constexpr OutcomeMessages Messages{
        [](const QString&) { return ReadMessages::checkConnections(); },
        &ReadMessages::connectionLost, [](const QString&) { return ReadMessages::wrongModel(); }};
    // A present read means success: its plan is taken, and the note is shown only when some values
    // were not taken, having been hidden when this read's progress began.
    if (result.read) {
        ReadOperation::takePlan(m_session, result.read->plan);
        if (!result.read->plan.notTaken.isEmpty()) {
            m_note->setText(notTakenNote(result.read->plan.notTaken));
            m_note->show();
        }
    } else {
        tellOutcome(result, Messages);
    }
    // Checked after success and failure alike: a band learned before a read failed was already
    // taken, so a full list is still reported.
    if (m_bandTaken.placement == BandList::Placement::Full && m_bandText)
        tell(CodeplugMessages::bandListFull(*m_bandText));
}

/*
 * Reads the radio into the session from a dialog. Load keeps the port number and opens that port
 * through RadioConnection. CmdStart_Click runs ReadOperation::readInto synchronously, driving the
 * progress bar through its range and step callbacks, then passes the result to report, which shows
 * messages or the not-taken note. The Busy flag brackets the read, so a click or a reject that
 * arrives while it runs returns at once. The port stays open between reads, is reopened on the
 * next click if it was lost, and is closed by reject or the destructor.
 */
#include "dlgREAD.h"

#include "RadioLink.h"
#include "RadioPort.h"
#include "ReadMessages.h"
#include "ReadOperation.h"
#include "codeplug/CodeplugMessages.h"
#include "codeplug/Session.h"
#include "ui/Prompts.h"
#include "ui/Xp_ProgressBar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The settings the radio held values for that their lists do not have.
QString notTakenNote(const QList<Feature>& notTaken) {
    // Each feature is shown by the label of its featureList, in the order readInto reported them.
    QStringList labels;
    for (Feature feature : notTaken)
        labels << featureList(feature).label;
    // For two features A and B this gives the fixed text followed by "A, B.". report builds it
    // only for a non-empty list, so the text never ends in an empty list.
    return QStringLiteral("Not taken from the radio, kept as they were (the radio holds a value "
                          "their lists do not offer): ") +
           labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

dlgREAD::dlgREAD(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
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
    // Stays hidden until a successful read has settings it could not take; each new read hides it
    // again.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LblNotTaken"));
    m_note->setWordWrap(true);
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
    // With a fixed size constraint the dialog resizes to its contents, so it grows when the note
    // appears and shrinks back when it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Closes the port even when the dialog goes away without reject.
dlgREAD::~dlgREAD() { closePort(); }

// The number is kept so CmdStart_Click can reopen the same port later.
bool dlgREAD::Load(int port) {
    m_portNumber = port;
    return openPort();
}

bool dlgREAD::openPort() {
    PortOpenError error;
    if (m_radio.open(m_session.settings(), m_portNumber, &error))
        return true;
    // The message is parented to the parent widget because on the first open, from Load, the
    // dialog is not yet shown.
    showMessage(parentWidget(), ReadMessages::cannotOpenPort(describe(error)));
    return false;
}

void dlgREAD::closePort() { m_radio.close(); }

void dlgREAD::CmdStart_Click() {
    if (Busy)
        return;
    // A port lost in an earlier read (a cable pulled and put back) is opened again.
    if (!m_radio.isReady() && !openPort())
        return;
    Busy = true;
    m_note->hide();
    // The bar starts at zero before readInto calls range to set its maximum; with a range of 10,
    // ten steps fill it.
    m_bar->setValue(0);
    ReadOperation::Progress progress;
    progress.range = [this](int maximum) { m_bar->setMax(maximum); };
    progress.step = [this] { m_bar->setValue(m_bar->Value() + 1); };
    const ReadOperation::SessionResult result =
        ReadOperation::readInto(m_session, m_radio.link(), progress);
    report(result);
    // Busy is cleared only after report, so reject stays refused until the messages have been
    // shown.
    Busy = false;
}

void dlgREAD::report(const ReadOperation::SessionResult& result) {
    using ReadOperation::Outcome;
    switch (result.read.outcome) {
    case Outcome::Success:
        // A successful read may still have left some features unchanged; only then is the note
        // shown.
        if (!result.read.plan.notTaken.isEmpty()) {
            m_note->setText(notTakenNote(result.read.plan.notTaken));
            m_note->show();
        }
        break;
    // Neither an unanswered radio nor a failed request carries a reason, so both ask for the
    // connections to be checked.
    case Outcome::NoAnswer:
    case Outcome::RequestFailed:
        showMessage(this, ReadMessages::checkConnections());
        break;
    case Outcome::PortLost:
        // A lost port carries the reason given by the link.
        showMessage(this, ReadMessages::connectionLost(result.read.reason));
        break;
    case Outcome::WrongModel:
        showMessage(this, ReadMessages::wrongModel());
        break;
    }
    // The band-list message is independent of the outcome above and needs the band text the read
    // returned.
    if (result.band.placement == BandList::Placement::Full && result.read.bandText)
        showMessage(this, CodeplugMessages::bandListFull(*result.read.bandText));
}

// A close attempt during a read is ignored rather than queued.
void dlgREAD::reject() {
    if (Busy)
        return;
    closePort();
    QDialog::reject();
}

#include "codeplug/gui/ModelWindow.h"

#include "base/StartupSettings.h"
#include "codeplug/BandList.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

ModelWindow::ModelWindow(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("FrmModel"));
    setWindowTitle(tr("Model Information"));

    auto* label = new QLabel(tr("Frequency"), this);
    label->setObjectName(QStringLiteral("LblFreq"));
    m_bands = new QComboBox(this);
    m_bands->setObjectName(QStringLiteral("CboBand"));
    m_bands->setMinimumContentsLength(14);
    label->setBuddy(m_bands);
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    connect(ok, &QPushButton::clicked, this, &ModelWindow::onAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_bands, 0, 1, 1, 2);
    layout->addWidget(ok, 1, 1);
    layout->addWidget(cancel, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const BandList::Choice choice = BandList::load(m_session.settings());
    m_bands->addItems(choice.items);
    m_bands->setCurrentIndex(choice.selected);
}

void ModelWindow::onAccept() {
    SettingsFile& settings = m_session.settings();
    bool changed = false;
    QString error;
    const bool stored = BandList::select(settings, m_bands->currentIndex(), &changed, &error);
    if (!stored)
        m_session.noteSettingsProblem(error);
    if (changed) {
        // A value still being typed belongs to the old plan: it lands before the question, so
        // that clearing the channels cannot be followed by a stale commit.
        m_session.codeplug().settle();
        if (showMessage(this, CodeplugMessages::frequencyDataCleared()) == QMessageBox::Yes)
            m_session.history().record(PlanSteps::bandChange(),
                                       [this] { m_session.codeplug().clearChannels(); });
        // The caption shows the stored selection; when settings cannot be stored (the status
        // bar says so), the chosen band holds for this run.
        m_session.setBand(stored ? selectedBandText(settings) : m_bands->currentText(),
                          BandSource::Program);
    }
    accept();
}

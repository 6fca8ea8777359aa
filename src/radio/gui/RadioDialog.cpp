#include "radio/gui/RadioDialog.h"

#include "base/StartupSettings.h"
#include "radio/PortWorker.h"
#include "radio/gui/OutcomeMessage.h"
#include "ui/Prompts.h"
#include "ui/SegmentedProgressBar.h"

#include <QPointer>

RadioDialog::RadioDialog(const SettingsFile& settings, CannotOpenMessage cannotOpen,
                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_cannotOpen(cannotOpen) {}

RadioDialog::~RadioDialog() = default;

bool RadioDialog::load(int port) {
    // Opened here, so that a port that does not open is said before the dialog shows; the
    // worker's thread takes it over and opens the same device again when it is lost.
    PortOpenError error;
    std::unique_ptr<RadioPort> opened = openPort(m_settings, port, &error);
    if (!opened) {
        tell(m_cannotOpen(describe(error)));
        return false;
    }
    m_worker = std::make_unique<PortWorker>(portDevicePath(m_settings, port), std::move(opened));
    connect(m_worker.get(), &PortWorker::progress, this,
            [this](JobStage stage, int step, int steps) {
                if (m_phase == Phase::Opening)
                    m_phase = Phase::Running;
                if (m_handlers.progress)
                    m_handlers.progress(stage, step, steps);
            });
    connect(m_worker.get(), &PortWorker::bandLearned, this, [this](const QString& bandText) {
        if (m_handlers.bandLearned)
            m_handlers.bandLearned(bandText);
    });
    connect(m_worker.get(), &PortWorker::finished, this, &RadioDialog::onFinished);
    return true;
}

void RadioDialog::startJob(const RadioJob& job, const QList<QWidget*>& disabled,
                           JobHandlers handlers) {
    if (isBusy() || !m_worker || !m_worker->start(job))
        return;
    m_phase = Phase::Opening;
    m_handlers = std::move(handlers);
    for (QWidget* widget : disabled) {
        m_disabled.emplace_back(widget, widget->isEnabled());
        widget->setEnabled(false);
    }
}

void RadioDialog::onFinished(const JobResult& result) {
    m_phase = Phase::Finished;
    const auto enableAgain = [this] {
        for (const auto& [widget, enabled] : std::as_const(m_disabled))
            widget->setEnabled(enabled);
        m_disabled.clear();
    };
    // The handlers may show messages, during which the dialog is still Busy; a port that did
    // not open again has touched nothing, so the dialog is as before it while that is said.
    const QPointer<RadioDialog> alive(this);
    if (!result.opened()) {
        enableAgain();
        tell(m_cannotOpen(describe(*result.openError)));
    } else if (m_handlers.finished) {
        m_handlers.finished(result);
    }
    if (!alive)
        return;
    enableAgain();
    m_handlers = {};
    m_phase = Phase::Idle;
    emit jobFinished();
}

void RadioDialog::tell(const MessageRequest& message) {
    showMessage(isVisible() ? this : parentWidget(), message);
}

void RadioDialog::tellOutcome(const RadioResult& result, const OutcomeMessages& messages) {
    if (const std::optional<MessageRequest> message = outcomeMessage(result, messages))
        tell(*message);
}

void RadioDialog::showStep(SegmentedProgressBar& bar, int step, int steps) {
    if (bar.maximum() != steps)
        bar.setMaximum(steps);
    bar.setValue(step);
}

void RadioDialog::reject() {
    if (isBusy())
        return;
    m_worker.reset(); // lets go of the port
    QDialog::reject();
}

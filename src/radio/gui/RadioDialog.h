#pragma once

#include "radio/RadioJob.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class PortWorker;
class SettingsFile;
class SegmentedProgressBar;
struct MessageRequest;
struct OutcomeMessages;

// What the read, write and test-mode dialogs share: the serial port chosen for them, opened at
// Load and held by a PortWorker (on a thread of its own) until the dialog closes, opened again
// when it was lost; one job on the radio at a time, during which the dialog is Busy and refuses
// to close; and the rule for their messages' window: the window the dialog is shown over while
// the dialog is not showing, the dialog itself once it is.
//
// A job goes Idle -> Opening (sent to the worker, which opens the port again when it was
// lost) -> Running (the first progress came) -> Finished (the dialog shows what it brought)
// -> Idle. The window's thread never waits for the radio: it only reacts to the worker's
// signals.
class RadioDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog says when its port cannot open, given the device and the reason.
    using CannotOpenMessage = MessageRequest (*)(const QString& details);

    enum class Phase { Idle, Opening, Running, Finished };

    RadioDialog(const SettingsFile& settings, CannotOpenMessage cannotOpen, QWidget* parent);
    ~RadioDialog() override;

    // Opens serial port n (1..4). On failure shows why and returns false; the dialog is then
    // not to be shown.
    bool load(int port);

    Phase phase() const { return m_phase; }
    bool isBusy() const { return m_phase != Phase::Idle; }

    // Escape and the close box (QDialog routes it here): refused while Busy, else the port is
    // let go.
    void reject() override;

signals:
    // A job has ended and the dialog has shown what it brought; the dialog is Idle again.
    void jobFinished();

protected:
    // What a dialog does with its job's signals. `finished` is called only when the port was
    // open; a port that did not open again is told with the dialog's message.
    struct JobHandlers {
        std::function<void(JobStage stage, int step, int steps)> progress;
        std::function<void(const QString& bandText)> bandLearned;
        std::function<void(const JobResult& result)> finished;
    };

    // Starts `job` unless one runs already; while it runs `disabled` are disabled, and they get
    // their state back once `handlers.finished` has returned.
    void startJob(const RadioJob& job, const QList<QWidget*>& disabled, JobHandlers handlers);

    // The worker of the open port; only after Load succeeded.
    PortWorker& worker() { return *m_worker; }

    // Shows a message over the window the rule above names.
    void tell(const MessageRequest& message);
    // Shows the message `messages` give for how a job ended, if any.
    void tellOutcome(const RadioResult& result, const OutcomeMessages& messages);

    // Shows step `step` of `steps` on a dialog's progress bar.
    static void showStep(SegmentedProgressBar& bar, int step, int steps);

private:
    void onFinished(const JobResult& result);

    const SettingsFile& m_settings;
    CannotOpenMessage m_cannotOpen;
    std::unique_ptr<PortWorker> m_worker;
    Phase m_phase = Phase::Idle;
    JobHandlers m_handlers;                            // the running job's
    std::vector<std::pair<QWidget*, bool>> m_disabled; // disabled for the running job, and how
                                                       // they were before
};

/*
 * A modeless window that runs one action (write, write and verify, verify, or read into a folder)
 * on several serial ports at once through a `RadioFleet`. `onStart` checks the choice, builds the
 * `RadioJob`, the rows and a plan callback, then starts the fleet. The plan is either `nextOnce`,
 * one job per port, or a `ProductionCycle` that repeats the write for each radio connected. Each
 * result passes through `judge`, which gives an empty string on success or a reason; that result
 * then updates the port's row, the totals, the optional log and the beep. While the fleet runs,
 * closing only asks it to finish.
 */
#include "radio/gui/FleetWindow.h"

#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "radio/AlignFields.h"
#include "radio/PlanDifferences.h"
#include "radio/ProductionCycle.h"
#include "radio/RadioOutcome.h"
#include "radio/WriteOperation.h"
#include "radio/gui/WriteMessages.h"
#include "ui/Prompts.h"
#include "ui/SegmentedProgressBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of the port list; the progress column holds a `SegmentedProgressBar` widget.
enum Column { ColPort, ColState, ColProgress };

// How many of a port's last results its row names on a production line.
constexpr int ShownResults = 2;

// The file a read of the port makes in the folder: named by the port, as the tool names it.
QString fileFor(const QString& folder, QString name) {
    // The slashes of a device path are replaced so the name makes a single file. For example,
    // `/dev/ttyUSB0` becomes `_dev_ttyUSB0.QL7`.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder).filePath(name + QStringLiteral(".QL7"));
}

} // namespace

FleetWindow::FleetWindow(Session& session, SerialDeviceSource devices, SaveRead saveRead,
                         QWidget* parent)
    : QDialog(parent), m_session(session), m_devices(std::move(devices)),
      m_saveRead(std::move(saveRead)) {
    setObjectName(QStringLiteral("dlgFleet"));
    setWindowTitle(tr("Several Radios"));
    // Modeless, so other windows stay usable while radios are programmed.
    setModal(false);

    auto* portsLabel = new QLabel(tr("&Ports:"), this);
    m_ports = new QTreeWidget(this);
    m_ports->setObjectName(QStringLiteral("LstPorts"));
    m_ports->setHeaderLabels({tr("Port"), tr("State"), tr("Progress")});
    m_ports->setRootIsDecorated(false);
    m_ports->setUniformRowHeights(true);
    m_ports->header()->setSectionResizeMode(ColState, QHeaderView::Stretch);
    m_ports->setMinimumWidth(640);
    portsLabel->setBuddy(m_ports);

    m_addPath = new QLineEdit(this);
    m_addPath->setObjectName(QStringLiteral("TxtAddPort"));
    m_addPath->setPlaceholderText(tr("/dev/ttyUSB0"));
    auto* add = new QPushButton(tr("&Add port"), this);
    add->setObjectName(QStringLiteral("CmdAddPort"));
    // Not auto-default, so focusing this button does not take Enter away from Start.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &FleetWindow::addPort);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_addPath, 1);
    addRow->addWidget(add);

    m_action = new QComboBox(this);
    m_action->setObjectName(QStringLiteral("CboAction"));
    // The item order must match `FleetAction`, because `action()` casts the current index straight
    // to that enum.
    m_action->addItems(
        {tr("Write"), tr("Write and Verify"), tr("Verify"), tr("Read into a folder")});
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("TxtFolder"));
    auto* chooseFolder = new QPushButton(tr("F&older..."), this);
    chooseFolder->setObjectName(QStringLiteral("CmdFolder"));
    chooseFolder->setAutoDefault(false);
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, tr("Folder for the Reads"), m_folder->text());
        // A cancelled folder dialog returns an empty string and leaves the field as it was.
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(chooseFolder);

    m_repeat = new QCheckBox(tr("&Repeat for each radio connected"), this);
    m_repeat->setObjectName(QStringLiteral("ChkRepeat"));
    m_logPath = new QLineEdit(this);
    m_logPath->setObjectName(QStringLiteral("TxtLog"));
    auto* chooseLog = new QPushButton(tr("Log &file..."), this);
    chooseLog->setObjectName(QStringLiteral("CmdLog"));
    chooseLog->setAutoDefault(false);
    connect(chooseLog, &QPushButton::clicked, this, [this] {
        FileRequest request;
        request.mode = FileRequest::Mode::Save;
        request.caption = tr("Production Line Log");
        request.initialPath = m_logPath->text();
        const QString path = askFileName(this, request);
        if (!path.isEmpty())
            m_logPath->setText(path);
    });
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(m_logPath, 1);
    logRow->addWidget(chooseLog);
    m_sound = new QCheckBox(tr("So&und for each result"), this);
    m_sound->setObjectName(QStringLiteral("ChkSound"));
    m_sound->setChecked(true);

    // Labels with a field to go to: a row label the form makes has no buddy when its field is
    // a row of widgets.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* made = new QLabel(text, this);
        made->setBuddy(buddy);
        return made;
    };
    auto* form = new QFormLayout;
    form->addRow(label(tr("Act&ion:"), m_action), m_action);
    form->addRow(label(tr("Fo&lder for reads:"), m_folder), folderRow);
    form->addRow(QString(), m_repeat);
    form->addRow(label(tr("Production line lo&g:"), m_logPath), logRow);
    form->addRow(QString(), m_sound);
    // Zero margins keep the widget rows aligned with the single-widget rows of the form.
    for (QLayout* row : {static_cast<QLayout*>(folderRow), static_cast<QLayout*>(logRow)})
        row->setContentsMargins(0, 0, 0, 0);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("LblTotals"));

    auto* buttons = new QDialogButtonBox(this);
    m_start = buttons->addButton(tr("&Start"), QDialogButtonBox::ActionRole);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    m_start->setDefault(true);
    m_stop = buttons->addButton(tr("S&top"), QDialogButtonBox::ActionRole);
    m_stop->setObjectName(QStringLiteral("CmdStop"));
    m_stop->setEnabled(false);
    m_close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    m_close->setObjectName(QStringLiteral("CmdClose"));
    connect(m_start, &QPushButton::clicked, this, &FleetWindow::onStart);
    connect(m_stop, &QPushButton::clicked, this, &FleetWindow::onStop);
    connect(m_close, &QPushButton::clicked, this, &FleetWindow::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(portsLabel);
    layout->addWidget(m_ports, 1);
    layout->addLayout(addRow);
    layout->addLayout(form);
    layout->addWidget(m_totals);
    layout->addWidget(buttons);

    // The window reopens with the ports and action saved by the last start.
    const FleetChoice choice = FleetChoice::fromSettings(m_session.settings());
    m_action->setCurrentIndex(int(choice.action));
    listPorts(choice.ports);
    m_ports->setFocus();
}

FleetWindow::~FleetWindow() = default;

FleetAction FleetWindow::action() const { return FleetAction(m_action->currentIndex()); }

void FleetWindow::listPorts(const QStringList& checked) {
    // The names passed are the checked ones followed by every name listed now, together with the
    // devices found; this is how a port added by hand gets into the rebuilt list.
    const QStringList names =
        fleetPortNames(m_devices ? m_devices() : QList<SerialDevice>(), checked + portNames());
    m_ports->clear();
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(m_ports);
        item->setText(ColPort, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColPort, checked.contains(name) ? Qt::Checked : Qt::Unchecked);
        const QString device = fleetDevicePath(m_session.settings(), name);
        // The tooltip appears only when the settings map the name to another device path.
        if (device != name)
            item->setToolTip(ColPort, device);
        // Each row gets its own bar; `onStart` later reads it back with a `static_cast` from
        // `itemWidget`, so every row must have one.
        auto* bar = new SegmentedProgressBar(m_ports);
        m_ports->setItemWidget(item, ColProgress, bar);
    }
    if (m_ports->topLevelItemCount() > 0)
        m_ports->setCurrentItem(m_ports->topLevelItem(0));
    // Wide enough for the longest name with its check box.
    m_ports->resizeColumnToContents(ColPort);
    // Adds the check box width to the text width that the resize measured.
    m_ports->setColumnWidth(ColPort, m_ports->columnWidth(ColPort) +
                                         m_ports->style()->pixelMetric(QStyle::PM_IndicatorWidth));
}

QStringList FleetWindow::portNames() const {
    QStringList names;
    for (int i = 0; i < m_ports->topLevelItemCount(); ++i)
        names << m_ports->topLevelItem(i)->text(ColPort);
    return names;
}

QStringList FleetWindow::checkedPorts() const {
    QStringList names;
    for (int i = 0; i < m_ports->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ports->topLevelItem(i);
        if (item->checkState(ColPort) == Qt::Checked)
            names << item->text(ColPort);
    }
    return names;
}

void FleetWindow::addPort() {
    const QString path = m_addPath->text().trimmed();
    // Ignored while running: rebuilding the list deletes the items and bars that `m_rows` points
    // at.
    if (path.isEmpty() || isBusy())
        return;
    QStringList checked = checkedPorts();
    // A path that is already checked is not added twice.
    if (!checked.contains(path))
        checked << path;
    // A path listed already is only checked; a new one comes last.
    listPorts(checked);
    m_addPath->clear();
}

void FleetWindow::onStart() {
    if (isBusy())
        return;
    const QStringList checked = checkedPorts();
    if (checked.isEmpty()) {
        showMessage(this, {QMessageBox::Information, windowTitle(),
                           tr("Check the ports whose radios are to be programmed."),
                           QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    const FleetAction chosen = action();
    QString error;
    // A failure to save the choice is only noted on the session; the start goes ahead.
    if (!FleetChoice{checked, chosen}.save(m_session.settings(), &error))
        m_session.noteSettingsProblem(error);

    // Cleared on every start, so nothing from the previous action carries over.
    m_job = RadioJob();
    if (chosen == FleetAction::Write || chosen == FleetAction::WriteVerify) {
        using WriteOperation::Mode;
        // The write mode comes from the settings, falling back to `Write` when the setting is
        // missing or its text is unknown.
        const Mode mode =
            WriteOperation::modeOfText(
                m_session.settings().value(SettingsKeys::OptionSection, SettingsKeys::WriteMode))
                .value_or(Mode::Write);
        // The plan is checked once, before any port opens.
        const auto planned = WriteOperation::requests(WriteOperation::sourceOf(
            m_session, mode, AlignFields::designValues(), QDate::currentDate()));
        // A refused plan starts nothing: no port has been touched yet.
        if (const auto* refusal = std::get_if<WriteOperation::Refusal>(&planned)) {
            showMessage(this, WriteMessages::refused(*refusal, m_session.bandText()));
            return;
        }
        m_job.kind = RadioJob::Kind::Write;
        m_job.requests = std::get<QList<WriteOperation::Request>>(planned);
        // Only "Write and Verify" reads the radio back after writing.
        m_job.readBack = chosen == FleetAction::WriteVerify;
    } else {
        // Both Verify and Read are read jobs; `judge` tells them apart, and only Read needs the
        // folder.
        m_job.kind = RadioJob::Kind::Read;
        if (chosen == FleetAction::Read && !QFileInfo(m_folder->text()).isDir()) {
            showMessage(this, {QMessageBox::Warning, windowTitle(),
                               tr("Choose an existing folder for the files the reads make."),
                               QMessageBox::Ok, QMessageBox::Ok});
            return;
        }
    }
    // The production line runs only for write jobs with Repeat checked; reads and verifies run
    // once per port even when Repeat is checked.
    const bool line = m_repeat->isChecked() && m_job.kind == RadioJob::Kind::Write;
    m_log.close();
    if (line && !m_logPath->text().trimmed().isEmpty() &&
        !m_log.open(m_logPath->text().trimmed(), &error)) {
        showMessage(this, {QMessageBox::Warning, windowTitle(),
                           tr("The log cannot be written: %1").arg(error), QMessageBox::Ok,
                           QMessageBox::Ok});
        return;
    }

    // Every row is reset, but only checked rows enter `m_rows`. The fleet's port index is
    // therefore the position in both `m_rows` and `devices`, which are filled in the same order.
    m_rows.clear();
    QStringList devices;
    for (int i = 0; i < m_ports->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ports->topLevelItem(i);
        auto* bar = static_cast<SegmentedProgressBar*>(m_ports->itemWidget(item, ColProgress));
        bar->setValue(0);
        item->setText(ColState, QString());
        item->setBackground(ColState, QBrush());
        item->setForeground(ColState, QBrush());
        if (item->checkState(ColPort) != Qt::Checked)
            continue;
        Row row;
        row.item = item;
        row.bar = bar;
        row.name = item->text(ColPort);
        m_rows.push_back(row);
        devices << fleetDevicePath(m_session.settings(), row.name);
    }
    RadioFleet::Plan plan;
    if (line) {
        m_cycle = std::make_unique<ProductionCycle>(
            int(m_rows.size()), m_job,
            ProductionCycle::Events{
                [this](int port, int done) {
                    // A count of 0 means no radio has finished on this port yet.
                    showState(port,
                              done == 0 ? tr("waiting for a radio")
                                        : tr("%1 done; waiting for the next radio").arg(done),
                              Look::Plain);
                },
                [this](int port, int number, const JobResult& result, qint64 ms) {
                    Row& row = m_rows[size_t(port)];
                    const QString verdict = judge(port, result);
                    const bool ok = verdict.isEmpty();
                    (ok ? row.done : row.failed) += 1;
                    const QString text =
                        ok ? tr("OK %1").arg(durationText(ms)) : tr("failed: %1").arg(verdict);
                    // Only the last `ShownResults` entries stay. For example, after radio #3 the
                    // row reads "#2 OK …; #3 failed: …".
                    row.lastResults << QStringLiteral("#%1 %2").arg(number).arg(text);
                    while (row.lastResults.size() > ShownResults)
                        row.lastResults.removeFirst();
                    showState(port, row.lastResults.join(QStringLiteral("; ")),
                              ok ? Look::Good : Look::Bad);
                    QString logError;
                    if (!m_log.add(row.name, number, ok ? QStringLiteral("OK") : text, ms,
                                   &logError))
                        m_totals->setText(tr("The log cannot be written: %1").arg(logError));
                    announce(ok);
                    showTotals();
                },
                [this](int port, const PortOpenError* problem) {
                    // A null problem shows nothing.
                    if (problem)
                        showState(port,
                                  tr("the port does not open: %1").arg(describeBriefly(*problem)),
                                  Look::Bad);
                }});
        // The plan reaches into `m_cycle`, so the cycle must outlive the fleet; `finished` resets
        // it only after the fleet is detached.
        plan = [this](int port, const JobResult* last) { return m_cycle->next(port, last); };
    } else {
        m_cycle.reset();
        plan = [this](int port, const JobResult* last) { return nextOnce(port, last); };
    }
    m_fleet = std::make_unique<RadioFleet>(devices, plan);
    // The maximum is kept at 1 or more and the value at or below it. For example, steps 0 and step
    // 0 give a maximum of 1 and a value of 0. A non-writing stage of a write job is its read-back,
    // shown as verifying.
    connect(m_fleet.get(), &RadioFleet::progress, this,
            [this](int port, JobStage stage, int step, int steps) {
                Row& row = m_rows[size_t(port)];
                row.bar->setMaximum(std::max(steps, 1));
                row.bar->setValue(std::min(step, std::max(steps, 1)));
                const QString state = stage == JobStage::Writing
                                          ? tr("writing %1/%2").arg(step).arg(steps)
                                          : (m_job.kind == RadioJob::Kind::Write
                                                 ? tr("verifying")
                                                 : tr("reading %1/%2").arg(step).arg(steps));
                showState(port, state, Look::Plain);
            });
    connect(m_fleet.get(), &RadioFleet::finished, this, &FleetWindow::finished);
    // The controls are disabled before the fleet starts.
    setBusy(true);
    showTotals();
    m_fleet->start();
}

// Called with no result when a port starts: it starts the row's clock and hands out the job.
// Called with the result: it records the outcome and returns nothing, so the port gets no further
// job.
std::optional<RadioFleet::Next> FleetWindow::nextOnce(int port, const JobResult* last) {
    Row& row = m_rows[size_t(port)];
    if (!last) {
        row.clock.start();
        showState(port, tr("starting"), Look::Plain);
        return RadioFleet::Next{m_job, {}};
    }
    const QString verdict = judge(port, *last);
    const bool ok = verdict.isEmpty();
    (ok ? row.done : row.failed) += 1;
    showState(port,
              ok ? tr("OK %1").arg(durationText(row.clock.elapsed()))
                 : tr("failed: %1").arg(verdict),
              ok ? Look::Good : Look::Bad);
    announce(ok);
    showTotals();
    return std::nullopt;
}

// Checks in order: the port opening, the job's outcome, differences from the session's plan for
// the verify actions, then saving for Read. The empty string is returned only when every check
// passes.
QString FleetWindow::judge(int port, const JobResult& result) {
    if (!result.opened()) {
        const PortOpenError& error = *result.openError;
        // Only a holder with a known positive process id is named; a holder with no program name
        // is called another program.
        if (error.problem == PortProblem::InUse && error.holder.pid > 0)
            return tr("in use by %1, process %2")
                .arg(error.holder.program.isEmpty() ? tr("another program") : error.holder.program)
                .arg(error.holder.pid);
        return describeBriefly(error);
    }
    if (!result.ok())
        return outcomeText(result.outcome, result.reason);
    const FleetAction chosen = action();
    // `action()` still matches the started action, because the combo box is disabled while busy.
    if (result.read && (chosen == FleetAction::WriteVerify || chosen == FleetAction::Verify)) {
        const Codeplug& plan = m_session.codeplug();
        const QStringList found =
            PlanDifferences::between(result.read->plan, plan.channels(), plan.features());
        if (!found.isEmpty())
            return PlanDifferences::reason(found);
    }
    if (chosen == FleetAction::Read && result.read) {
        QString error;
        const QString path = fileFor(m_folder->text(), m_rows[size_t(port)].name);
        // A missing save callback counts as a failed save, so a read into a folder then fails.
        if (!m_saveRead || !m_saveRead(path, *result.read, &error))
            return tr("the read was not saved to %1: %2").arg(path, error);
    }
    return {};
}

void FleetWindow::showState(int port, const QString& state, Look look) {
    QTreeWidgetItem* item = m_rows[size_t(port)].item;
    item->setText(ColState, state);
    item->setToolTip(ColState, state);
    // Colours that can be seen across a bench.
    switch (look) {
    case Look::Good:
        item->setBackground(ColState, QColor(0x2E, 0x7D, 0x32));
        item->setForeground(ColState, Qt::white);
        break;
    case Look::Bad:
        item->setBackground(ColState, QColor(0xC6, 0x28, 0x28));
        item->setForeground(ColState, Qt::white);
        break;
    case Look::Plain:
        item->setBackground(ColState, QBrush());
        item->setForeground(ColState, QBrush());
        break;
    }
}

void FleetWindow::showTotals() {
    int done = 0;
    int failed = 0;
    for (const Row& row : m_rows) {
        done += row.done;
        failed += row.failed;
    }
    // Totals add up the done and failed counts of every row of this run.
    m_totals->setText(tr("Radios done: %1, failed: %2").arg(done).arg(failed));
}

void FleetWindow::announce(bool ok) {
    if (!m_sound->isChecked())
        return;
    QApplication::beep();
    if (!ok) // a failure sounds twice
        QApplication::beep();
}

void FleetWindow::onStop() {
    // Lets the running jobs end; `finished` arrives later and frees the controls.
    if (m_fleet)
        m_fleet->finishJobs();
    m_stop->setEnabled(false);
}

void FleetWindow::finished() {
    // Deleted from the event loop: this runs in answer to the fleet's own signal.
    m_fleet.release()->deleteLater();
    // The cycle is reset only after the fleet is detached, because the plan lambda uses it.
    m_cycle.reset();
    m_log.close();
    setBusy(false);
    // A close asked while busy is carried out now that the fleet has finished.
    if (m_closeAsked)
        close();
}

void FleetWindow::setBusy(bool busy) {
    // `m_close` is left out so that a close can still be asked while busy.
    for (QWidget* control : std::initializer_list<QWidget*>{m_ports, m_addPath, m_action, m_folder,
                                                            m_repeat, m_logPath, m_start})
        control->setEnabled(!busy);
    m_stop->setEnabled(busy);
    if (!busy)
        m_start->setFocus();
}

// Escape while busy does nothing.
void FleetWindow::reject() {
    // Escape closes the window when it is idle.
    if (!isBusy())
        QDialog::reject();
}

void FleetWindow::closeEvent(QCloseEvent* event) {
    if (!isBusy()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // The question is asked only once per run.
    if (m_closeAsked)
        return;
    // Asked once: the radios in progress finish, then the window closes.
    const auto answer =
        showMessage(this, {QMessageBox::Question, windowTitle(),
                           tr("Radios are being programmed. Let them finish and close the window?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    // Set before stopping, so that `finished` closes the window.
    m_closeAsked = true;
    onStop();
}

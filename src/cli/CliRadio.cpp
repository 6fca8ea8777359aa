/*
 * Carries out read, write and verify on one port. Each command checks its inputs first, then gives
 * runJobs a function that returns the first job and, from each result, the next one; runJobs
 * drives PortRuns over the single device and keeps one ProgressBar per job. A write with verify
 * chains a read onto the same run, and verify reads through readRadio; both then compare the
 * radio's plan with the file through differences. checkedRequests is shared with the several-port
 * commands, so that both refuse a plan the same way.
 */
#include "cli/CliRadio.h"
#include "radio/RadioOutcome.h"

#include "base/SettingsFile.h"
#include "base/SettingsLocation.h"
#include "base/StartupSettings.h"
#include "cli/CliPorts.h"
#include "cli/CliReport.h"
#include "cli/ExitCodes.h"
#include "cli/PortRuns.h"
#include "codeplug/ChannelText.h"
#include "datafile/DataFile.h"
#include "radio/AlignFields.h"
#include "radio/PlanDifferences.h"

#include <QDate>
#include <QTextStream>

#include <unistd.h>

namespace CliRadio {

using CliReport::failure;
using CliReport::readPlan;
using namespace CliPorts;

namespace {

constexpr int BarWidth = 40;

// A bar on standard error while a transfer runs, when standard error is a terminal.
class ProgressBar {
public:
    // Whether to draw is decided once, when the bar is made.
    explicit ProgressBar(QTextStream& err) : m_err(err), m_shown(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() {
        // A final newline only when a bar was drawn, so the next output starts on a line of its
        // own.
        if (m_shown && m_drawn)
            m_err << "\n";
        m_err.flush();
    }

    // A write's bar appears with its first frame answered, a read's at once.
    void update(JobStage stage, int done, int maximum) {
        // Frames with unchanged counts are not redrawn; a write's frame with nothing yet done is
        // skipped, which delays its bar.
        if ((stage == JobStage::Writing && done == 0) || (done == m_done && maximum == m_maximum))
            return;
        m_done = done;
        m_maximum = maximum;
        draw();
    }

    // A finished transfer shows a full bar, whatever steps its last part took.
    void finish() {
        m_done = m_maximum;
        draw();
    }

private:
    void draw() {
        // Nothing is drawn until the total is known, which also keeps the division below from
        // dividing by zero.
        if (!m_shown || m_maximum <= 0)
            return;
        // E.g. 30 of 120 steps fills 30*40/120 = 10 cells; the min keeps a count past the total
        // within the bar.
        const int filled = std::min(BarWidth, m_done * BarWidth / m_maximum);
        m_err << "\r[" << QString(filled, QLatin1Char('#'))
              << QString(BarWidth - filled, QLatin1Char(' ')) << "] " << m_done << "/" << m_maximum;
        m_err.flush();
        m_drawn = true;
    }

    QTextStream& m_err;
    bool m_shown;
    bool m_drawn = false;
    int m_maximum = 0;
    int m_done = 0;
};

// Runs jobs on the port one after another, a bar for each: `next` gives the first job (with no
// result) and then, from each successful job's result, the next one or nothing. A job that
// fails is said on `err` and ends the run. Returns whether every job succeeded.
bool runJobs(const QString& device, QTextStream& err,
             const std::function<std::optional<RadioJob>(const JobResult* last)>& next) {
    // A fresh bar for each job: emplace replaces the last one, and reset ends it before any
    // failure is printed.
    std::optional<ProgressBar> bar;
    bool ok = true;
    const auto start = [&](const std::optional<RadioJob>& job) -> std::optional<PortRuns::Next> {
        if (!job)
            return std::nullopt;
        bar.emplace(err);
        return PortRuns::Next{*job, {}};
    };
    PortRuns runs({device});
    runs.run(
        [&](int, const JobResult* last) -> std::optional<PortRuns::Next> {
            if (!last)
                return start(next(nullptr));
            // Only a successful job is shown full; a failed one keeps its bar where it stopped.
            if (last->ok())
                bar->finish();
            bar.reset();
            if (!last->opened()) { // the description names the device itself
                err << "qelta70-cli: " << oneLine(describe(*last->openError)) << "\n";
                err.flush();
            } else if (!last->ok()) {
                failure(err, device, outcomeText(last->outcome, last->reason));
            }
            ok = last->ok();
            // A failure ends the chain, and its result decides what runJobs returns.
            return ok ? start(next(last)) : std::nullopt;
        },
        [&](int, JobStage stage, int step, int steps) {
            if (bar)
                bar->update(stage, step, steps);
        });
    return ok;
}

RadioJob readJob() {
    RadioJob job;
    job.kind = RadioJob::Kind::Read;
    return job;
}

// Reads the radio on the port; on failure says why on `err` and returns nothing.
std::optional<ReadOperation::Result> readRadio(const QString& port, QTextStream& err) {
    // The settings are read only to map a COM name to its device.
    const QString device = devicePathOf(port, CliReport::readSettings(err));
    std::optional<ReadOperation::Result> read;
    const bool ok = runJobs(device, err, [&](const JobResult* last) -> std::optional<RadioJob> {
        if (!last)
            return readJob();
        read = last->read;
        return std::nullopt;
    });
    // read is set only from a result that reached the callback, and is dropped when a job failed.
    return ok ? read : std::nullopt;
}

int read(const RadioCommand& args, QTextStream& out, QTextStream& err) {
    // Checked before the radio is read, so a transfer is never spent on an output that cannot be
    // made.
    const QString problem = outputProblem(args.output);
    if (!problem.isEmpty())
        return failure(err, args.output, problem);
    const std::optional<ReadOperation::Result> result = readRadio(args.ports.constFirst(), err);
    if (!result)
        return ExitCode::Failed;
    const DataFile::Contents plan = planOf(*result);
    QString error;
    if (!DataFile::write(args.output, plan, &error))
        return failure(err, args.output, error);
    // A radio that reports only 16 channels is said to be read as 16; otherwise the table's full
    // count is reported.
    out << "read " << (result->only16 ? 16 : ChannelTable::ChannelCount) << " channels of band "
        << plan.bandText << " into " << args.output << "\n";
    if (!result->bandText)
        out << "the radio named no band; the file holds " << plan.bandText << "\n";
    // Each feature whose stored value matched no list item is named, since the file holds its
    // default instead.
    for (Feature f : result->plan.notTaken)
        out << featureList(f).label << ": the radio's value names no item; the default is kept\n";
    return ExitCode::Success;
}

} // namespace

std::optional<QList<WriteOperation::Request>> checkedRequests(const QString& path,
                                                              const DataFile::Contents& plan,
                                                              const SettingsFile& settings,
                                                              bool initialise, QTextStream& err) {
    // Initialise or Write mode is chosen by the flag; today's date is passed along to build the
    // requests.
    const WriteOperation::Source source = WriteOperation::sourceOf(
        plan.channels, plan.features, plan.bandText, settingsAsStarted(settings),
        initialise ? WriteOperation::Mode::Initialise : WriteOperation::Mode::Write,
        AlignFields::designValues(), QDate::currentDate());
    auto requests = WriteOperation::requests(source);
    // The result holds either the requests or a refusal listing every problem, so each problem
    // gets its own line.
    if (const auto* refusal = std::get_if<WriteOperation::Refusal>(&requests)) {
        // One line for each problem.
        if (refusal->bandWithoutLimits)
            failure(err, path,
                    QStringLiteral("the band \"%1\" has no limits the radio can hold")
                        .arg(source.bandText));
        for (const WriteOperation::BadCell& cell : refusal->cells)
            failure(err, path,
                    QStringLiteral("channel %1, %2: \"%3\" is nothing the radio can store")
                        .arg(cell.channel, 2, 10, QLatin1Char('0'))
                        .arg(ChannelText::columnName(cell.column), cell.cellText));
        return std::nullopt;
    }
    return std::get<QList<WriteOperation::Request>>(std::move(requests));
}

namespace {

int write(const RadioCommand& args, QTextStream& out, QTextStream& err) {
    const QString& path = args.plan;
    const std::optional<DataFile::Contents> plan = readPlan(path, err);
    if (!plan)
        return ExitCode::Failed;

    const SettingsFile settings = CliReport::readSettings(err);
    // Every frame is built, and every used channel checked, before anything is sent.
    const auto requests = checkedRequests(path, *plan, settings, args.initialise, err);
    if (!requests)
        return ExitCode::Failed;

    const QString device = devicePathOf(args.ports.constFirst(), settings);
    std::optional<ReadOperation::Result> back;
    const bool ok = runJobs(device, err, [&](const JobResult* last) -> std::optional<RadioJob> {
        if (!last) {
            RadioJob job;
            job.kind = RadioJob::Kind::Write;
            job.requests = *requests;
            return job;
        }
        // A result from the reading stage is the read-back, which ends the run; any other result
        // is the finished write.
        if (last->stage == JobStage::Reading) {
            back = last->read;
            return std::nullopt;
        }
        out << (args.initialise ? "initialised " : "wrote ") << path << " into the radio on "
            << device << "\n";
        if (!args.verify)
            return std::nullopt;
        // Flushed so the line reaches the output before the read-back's bar appears.
        out.flush();
        // Returning a job here keeps the run on the same port instead of opening it again.
        return readJob(); // on the same port, still held
    });
    if (!ok)
        return ExitCode::Failed;
    if (!args.verify)
        return ExitCode::Success;
    // With verify on, a successful run always ended on the read-back, which is where back was set.
    const QStringList found = differences(back->plan, *plan);
    if (!found.isEmpty())
        return failure(err, device, PlanDifferences::reason(found));
    out << "the radio holds the plan of " << path << "\n";
    return ExitCode::Success;
}

int verify(const RadioCommand& args, QTextStream& out, QTextStream& err) {
    const QString& path = args.plan;
    const std::optional<DataFile::Contents> file = readPlan(path, err);
    // Verify answers with Trouble when it cannot compare at all, kept apart from Differs, which
    // means the radio holds something else.
    if (!file)
        return ExitCode::Trouble;
    const std::optional<ReadOperation::Result> result = readRadio(args.ports.constFirst(), err);
    if (!result)
        return ExitCode::Trouble;

    const QStringList found = differences(result->plan, *file);
    // Every difference is printed on standard output before the exit code tells the result.
    for (const QString& difference : found)
        out << difference << "\n";
    if (found.isEmpty()) {
        out << "the radio holds the plan of " << path << "\n";
        return ExitCode::Success;
    }
    return ExitCode::Differs;
}

} // namespace

int run(const RadioCommand& command, QTextStream& out, QTextStream& err) {
    switch (command.kind) {
    case RadioCommand::Kind::Read:
        return read(command, out, err);
    case RadioCommand::Kind::Write:
        return write(command, out, err);
    case RadioCommand::Kind::Verify:
        // Verify leaves the switch, so it and any value the switch does not name reach verify
        // below.
        break;
    }
    return verify(command, out, err);
}

} // namespace CliRadio

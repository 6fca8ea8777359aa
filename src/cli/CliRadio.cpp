#include "cli/CliRadio.h"

#include "cli/CliPorts.h"
#include "cli/CliReport.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/AlignFields.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"
#include "radio/ReadOperation.h"
#include "radio/WriteOperation.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"
#include "settings/StartupSettings.h"

#include <QDate>
#include <QTextStream>

#include <memory>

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
    explicit ProgressBar(QTextStream& err) : m_err(err), m_shown(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() {
        if (m_shown && m_drawn)
            m_err << "\n";
        m_err.flush();
    }

    ReadOperation::Progress readProgress() {
        ReadOperation::Progress progress;
        progress.range = [this](int maximum) {
            m_maximum = maximum;
            draw();
        };
        progress.step = [this] {
            ++m_done;
            draw();
        };
        return progress;
    }

    WriteOperation::Progress writeProgress() {
        m_maximum = WriteOperation::ProgressMaximum;
        return [this](int value) {
            m_done = value;
            draw();
        };
    }

    // A finished transfer shows a full bar, whatever steps its last part took.
    void finish() {
        m_done = m_maximum;
        draw();
    }

private:
    void draw() {
        if (!m_shown || m_maximum <= 0)
            return;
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

// The serial port PORT names; on failure says why on `err` and returns nothing.
std::unique_ptr<RadioPort> openRadio(const QString& device, QTextStream& err) {
    PortOpenError openError;
    std::unique_ptr<RadioPort> serial = openSerialPort(device, &openError);
    if (!serial) { // the description names the device itself
        err << "qelta70-cli: " << CliReport::oneLine(describe(openError)) << "\n";
        err.flush();
    }
    return serial;
}

// Reads the radio on an open link; on failure says why on `err` and returns nothing.
std::optional<ReadOperation::Result> readRadio(RadioLink& link, const QString& device,
                                               QTextStream& err) {
    ReadOperation::Result result;
    {
        ProgressBar bar(err);
        result = ReadOperation::read(link, FeatureSettings(), bar.readProgress());
        if (result.outcome == RadioOutcome::Success)
            bar.finish();
    }
    if (result.outcome != RadioOutcome::Success) {
        failure(err, device, outcomeText(result.outcome, result.reason));
        return std::nullopt;
    }
    return result;
}

// Reads the radio on the port; on failure says why on `err` and returns nothing.
std::optional<ReadOperation::Result> readRadio(const QString& port, QTextStream& err) {
    const QString device = devicePathOf(port, CliReport::readSettings(err));
    const std::unique_ptr<RadioPort> serial = openRadio(device, err);
    if (!serial)
        return std::nullopt;
    RadioLink link(*serial);
    return readRadio(link, device, err);
}

} // namespace

int read(const Arguments& args, QTextStream& out, QTextStream& err) {
    const QString problem = outputProblem(args.output);
    if (!problem.isEmpty())
        return failure(err, args.output, problem);
    const std::optional<ReadOperation::Result> result = readRadio(args.port, err);
    if (!result)
        return CliTool::Failed;
    const DataFile::Contents plan = planOf(*result);
    QString error;
    if (!DataFile::write(args.output, plan, &error))
        return failure(err, args.output, error);
    out << "read " << (result->only16 ? 16 : ChannelTable::ChannelCount) << " channels of band "
        << plan.bandText << " into " << args.output << "\n";
    if (!result->bandText)
        out << "the radio named no band; the file holds " << plan.bandText << "\n";
    for (Feature f : result->plan.notTaken)
        out << featureList(f).label << ": the radio's value names no item; the default is kept\n";
    return CliTool::Success;
}

std::optional<QList<WriteOperation::Request>> checkedRequests(const QString& path,
                                                              const DataFile::Contents& plan,
                                                              const SettingsFile& settings,
                                                              bool initialise, QTextStream& err) {
    const WriteOperation::Source source = WriteOperation::sourceOf(
        plan.channels, plan.features, plan.bandText, settingsAsStarted(settings),
        initialise ? WriteOperation::Mode::Initialise : WriteOperation::Mode::Write,
        AlignFields::designValues(), QDate::currentDate());
    auto requests = WriteOperation::requests(source);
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
                        .arg(columnName(cell.column), cell.cellText));
        return std::nullopt;
    }
    return std::get<QList<WriteOperation::Request>>(std::move(requests));
}

int write(const Arguments& args, QTextStream& out, QTextStream& err) {
    const QString& path = args.plan;
    const std::optional<DataFile::Contents> plan = readPlan(path, err);
    if (!plan)
        return CliTool::Failed;

    const SettingsFile settings = CliReport::readSettings(err);
    // Every frame is built, and every used channel checked, before anything is sent.
    const auto requests = checkedRequests(path, *plan, settings, args.initialise, err);
    if (!requests)
        return CliTool::Failed;

    const QString device = devicePathOf(args.port, settings);
    const std::unique_ptr<RadioPort> serial = openRadio(device, err);
    if (!serial)
        return CliTool::Failed;
    RadioLink link(*serial);
    WriteOperation::Result result;
    {
        ProgressBar bar(err);
        result = WriteOperation::write(link, *requests, bar.writeProgress());
        if (result.outcome == RadioOutcome::Success)
            bar.finish();
    }
    if (result.outcome != RadioOutcome::Success)
        return failure(err, device, outcomeText(result.outcome, result.reason));
    out << (args.initialise ? "initialised " : "wrote ") << path << " into the radio on " << device
        << "\n";
    if (!args.verify)
        return CliTool::Success;
    out.flush();
    const std::optional<ReadOperation::Result> back = readRadio(link, device, err);
    if (!back)
        return CliTool::Failed;
    const QStringList found = differences(back->plan, *plan);
    if (!found.isEmpty())
        return failure(err, device, differencesReason(found));
    out << "the radio holds the plan of " << path << "\n";
    return CliTool::Success;
}

int verify(const Arguments& args, QTextStream& out, QTextStream& err) {
    const QString& path = args.plan;
    const std::optional<DataFile::Contents> file = readPlan(path, err);
    if (!file)
        return CliTool::Trouble;
    const std::optional<ReadOperation::Result> result = readRadio(args.port, err);
    if (!result)
        return CliTool::Trouble;

    const QStringList found = differences(result->plan, *file);
    for (const QString& difference : found)
        out << difference << "\n";
    if (found.isEmpty()) {
        out << "the radio holds the plan of " << path << "\n";
        return CliTool::Success;
    }
    return CliTool::Differs;
}

} // namespace CliRadio

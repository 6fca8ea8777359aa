#include "cli/CliRadio.h"

#include "cli/CliReport.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/AlignFields.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"
#include "radio/ReadOperation.h"
#include "radio/WriteOperation.h"
#include "settings/SafeFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"
#include "settings/StartupSettings.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>
#include <memory>

#include <unistd.h>

namespace CliRadio {

using CliReport::failure;
using CliReport::readPlan;

namespace {

constexpr int BarWidth = 40;

// PORT is COM1..COMn as the program's settings file names them (the file is only
// read), a device path, or a bare name: a file in the current folder when there is one, else
// the serial port finds the name under /dev.
QString devicePathOf(const QString& port, const SettingsFile& settings) {
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(port);
    const int number = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (number >= 1 && number <= PortCount)
        return portDevicePath(settings, number);
    const QFileInfo here(port);
    if (!port.contains(QLatin1Char('/')) && (here.exists() || here.isSymLink()))
        return QStringLiteral("./") + port;
    return port;
}

// Why a new plan file cannot be made at `path`; empty when it can. Checked before the radio
// is read, so that a transfer is never wasted on an output that cannot be written.
QString outputProblem(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir())
        return qt_error_string(EISDIR);
    if (file.exists() && !file.isFile())
        return SafeFile::notRegularReason();
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return qt_error_string(ENOENT);
    if (!folder.isDir())
        return qt_error_string(ENOTDIR);
    if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        return qt_error_string(errno);
    return {};
}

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

QString outcomeText(RadioOutcome outcome, const QString& reason) {
    switch (outcome) {
    case RadioOutcome::Success:
        return {};
    case RadioOutcome::NoAnswer:
        return QStringLiteral("no answer from the radio; check the cable and that it is on");
    case RadioOutcome::WrongModel:
        return QStringLiteral("the radio is not a QELTA70");
    case RadioOutcome::RequestFailed:
        return QStringLiteral("the radio stopped answering");
    case RadioOutcome::PortLost:
        return QStringLiteral("the connection to the radio was lost: ") + reason;
    }
    return {};
}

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

// Reads the radio on the port; on failure says why on `err` and returns nothing.
std::optional<ReadOperation::Result> readRadio(const QString& port, QTextStream& err) {
    const QString device = devicePathOf(port, CliReport::readSettings(err));
    const std::unique_ptr<RadioPort> serial = openRadio(device, err);
    if (!serial)
        return std::nullopt;
    RadioLink link(*serial);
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

QString columnName(int column) { return ChannelTable::headerTexts().value(column).trimmed(); }

} // namespace

int read(const Arguments& args, QTextStream& out, QTextStream& err) {
    const QString problem = outputProblem(args.output);
    if (!problem.isEmpty())
        return failure(err, args.output, problem);
    const std::optional<ReadOperation::Result> result = readRadio(args.port, err);
    if (!result)
        return CliTool::Failed;
    DataFile::Contents plan;
    plan.bandText = result->bandText.value_or(SettingsKeys::DefaultBandText);
    plan.channels = result->plan.channels;
    plan.features = result->plan.features;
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

int write(const Arguments& args, QTextStream& out, QTextStream& err) {
    const QString& path = args.plan;
    const std::optional<DataFile::Contents> plan = readPlan(path, err);
    if (!plan)
        return CliTool::Failed;

    const SettingsFile settings = CliReport::readSettings(err);
    const WriteOperation::Source source = WriteOperation::sourceOf(
        plan->channels, plan->features, plan->bandText, settings,
        args.initialise ? WriteOperation::Mode::Initialise : WriteOperation::Mode::Write,
        AlignFields::designValues(), QDate::currentDate());
    // Every frame is built, and every used channel checked, before anything is sent.
    const auto requests = WriteOperation::requests(source);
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
        return CliTool::Failed;
    }

    const QString device = devicePathOf(args.port, settings);
    const std::unique_ptr<RadioPort> serial = openRadio(device, err);
    if (!serial)
        return CliTool::Failed;
    RadioLink link(*serial);
    WriteOperation::Result result;
    {
        ProgressBar bar(err);
        result = WriteOperation::write(link, std::get<QList<WriteOperation::Request>>(requests),
                                       bar.writeProgress());
        if (result.outcome == RadioOutcome::Success)
            bar.finish();
    }
    if (result.outcome != RadioOutcome::Success)
        return failure(err, device, outcomeText(result.outcome, result.reason));
    out << (args.initialise ? "initialised " : "wrote ") << path << " into the radio on " << device
        << "\n";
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

    int differences = 0;
    const ChannelTable& radio = result->plan.channels;
    const ChannelTable& plan = file->channels;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        const ChannelRow inRadio = radio.row(row);
        const ChannelRow inFile = plan.row(row);
        for (int c = ChannelTable::FirstDataColumn; c <= ChannelTable::LastDataColumn; ++c) {
            if (inRadio.cell(c) == inFile.cell(c))
                continue;
            out << "channel " << plan.TextMatrix(row, ColNumber) << " " << columnName(c)
                << ": radio \"" << inRadio.cell(c) << "\", file \"" << inFile.cell(c) << "\"\n";
            ++differences;
        }
    }
    for (Feature f : AllFeatures) {
        if (result->plan.features.index(f) == file->features.index(f))
            continue;
        out << featureList(f).label << ": radio \"" << result->plan.features.itemText(f)
            << "\", file \"" << file->features.itemText(f) << "\"\n";
        ++differences;
    }
    if (differences == 0) {
        out << "the radio holds the plan of " << path << "\n";
        return CliTool::Success;
    }
    return CliTool::Differs;
}

} // namespace CliRadio

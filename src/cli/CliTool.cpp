#include "cli/CliTool.h"

#include "cli/CliDeviceList.h"
#include "cli/CliFleet.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/ProductionLine.h"

#include "codeplug/BandText.h"
#include "datafile/ChannelCsv.h"
#include "datafile/DataFile.h"
#include "settings/SafeFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"
#include "settings/StartupSettings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <vector>

#include <sys/stat.h>

namespace CliTool {

using CliReport::failure;
using CliReport::usageError;

namespace {

QString usage() {
    return QStringLiteral(R"(usage: qelta70-cli read   --port PORT... --output FILE.QL7|FOLDER
       qelta70-cli write  --port PORT... [--init] [--verify] FILE.QL7
       qelta70-cli write  --port PORT... --repeat [--init] [--verify] [--log LOG] FILE.QL7
       qelta70-cli verify --port PORT... FILE.QL7
       qelta70-cli import IN.csv OUT.QL7 [--band BAND]
       qelta70-cli export FILE.QL7 OUT.csv
       qelta70-cli ports
       qelta70-cli --help | --version

read    reads the radio on PORT into a new plan file, or into FOLDER/<device>.QL7
        when --output names a folder; the output is checked before the radio is read
write   writes the plan file into the radio on PORT; --init is the initialising write,
        which also puts in the design alignment values; --verify reads the radio back
        and compares it with the plan
        --repeat is the production line: on each PORT it waits for a radio to answer,
        writes it (and verifies it with --verify), prints one line for it and waits
        until it is switched off before it takes the next; Ctrl+C or SIGTERM finishes
        the radios in progress and prints a summary, a second Ctrl+C stops them at
        once and counts them unfinished; --log appends one line per radio to LOG
verify  reads the radio on PORT and lists every channel and setting that differs from
        the plan file
        With --port given more than once, read, write and verify work on every PORT at
        the same time and print one result line per port; read then writes one plan file
        per port into FOLDER, named by the port's device (ttyUSB0.QL7). Ctrl+C or
        SIGTERM lets the transfers in progress finish; a second one stops them at once,
        tells each radio to leave programming mode and reports its port unfinished.
        PORT is a device path such as /dev/ttyUSB0, COM1..COM%2 as the settings file
        names them, or a bare name: a file in the current folder, else the device of
        that name under /dev
import  reads a CSV channel list in the common radio-programming layout into a new plan
        with the default optional features and the band BAND (default %1); lines the
        radio cannot hold are listed (the first %3) and left out
export  writes the used channels of a plan as such a CSV channel list
        (import and export refuse to write over their own input)
ports   lists the serial devices the system has, one a line: the COM ports that lead
        to it (or -), its stable /dev/serial/by-id name where it has one with the
        kernel's name, its description, maker and USB vendor:product id, and whether
        this user may open it

A port is held exclusively while the tool uses it; a device another program (or the
program qelta70) holds is refused as in use, naming the process where the system tells.

The settings file, which this tool only reads, is the program's: QELTA70.ini beside the
programs when they run from their build folder or from a writable folder that holds one,
and else QELTA70.ini in the folder QELTA70 of the user's configuration folder
($XDG_CONFIG_HOME, else ~/.config).
This copy reads %4

Exit status: 0 success, 1 the operation failed, 2 a usage error. On several ports:
0 when every port succeeded, 1 otherwise.
verify exits, as cmp and diff do, with 0 when the radio holds the plan, 1 when it
differs, and 2 when the radio could not be read, the plan file could not be used,
or on a usage error.
)")
        .arg(SettingsKeys::DefaultBandText)
        .arg(PortCount)
        .arg(ChannelCsv::ListedSkippedLines)
        .arg(defaultSettingsPath(SettingsFolder::Leave));
}

void listSkipped(QTextStream& out, const QList<ChannelCsv::Skipped>& skipped, int more = 0) {
    for (const ChannelCsv::Skipped& s : skipped)
        out << "location " << ChannelCsv::shownText(s.location) << " left out: " << s.reason
            << "\n";
    if (more > 0)
        out << ChannelCsv::moreLeftOut(more) << "\n";
    out.flush();
}

int importCsv(const QString& in, const QString& outFile, const QString& band, QTextStream& out,
              QTextStream& err) {
    ChannelCsv::ImportResult imported;
    QString error;
    if (!ChannelCsv::readFile(in, &imported, &error))
        return failure(err, in, error);
    if (!imported.ok)
        return failure(err, in, QStringLiteral("not a channel list: ") + imported.error);
    if (imported.imported == 0) {
        listSkipped(out, imported.skipped, imported.skippedMore);
        return failure(err, in, QStringLiteral("nothing imported: ") + ChannelCsv::NothingToImport);
    }

    DataFile::Contents plan;
    plan.bandText = band;
    plan.channels = imported.channels;
    if (!DataFile::write(outFile, plan, &error))
        return failure(err, outFile, error);
    out << "imported " << imported.imported << (imported.imported == 1 ? " channel" : " channels")
        << " into " << outFile << "\n";
    listSkipped(out, imported.skipped, imported.skippedMore);
    for (const ChannelCsv::Skipped& s : imported.assumedOffset)
        out << "location " << ChannelCsv::shownText(s.location) << ": " << s.reason << "\n";
    for (int row : ChannelCsv::outsideBand(imported.channels, band))
        out << "location " << row << ": " << ChannelCsv::outsideBandReason(band) << "\n";
    return Success;
}

int exportCsv(const QString& in, const QString& outFile, QTextStream& out, QTextStream& err) {
    const std::optional<DataFile::Contents> plan = CliReport::readPlan(in, err);
    if (!plan)
        return Failed;
    const ChannelCsv::ExportResult exported = ChannelCsv::write(plan->channels);
    if (exported.exported == 0) {
        listSkipped(out, exported.skipped);
        return failure(err, in, QStringLiteral("nothing exported: ") + ChannelCsv::NothingToExport);
    }
    QString error;
    if (!SafeFile::save(outFile, exported.bytes, &error))
        return failure(err, outFile, error);
    out << "channels exported to " << outFile << "\n";
    listSkipped(out, exported.skipped);
    return Success;
}

// Whether both paths name one existing file (the same device and inode), links followed.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The parser's own error text as the tool words a problem: "unknown option 'x'".
QString problemOf(QString text) {
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err,
        const SerialDeviceSource& devices) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption init(QStringLiteral("init"), QString());
    const QCommandLineOption band(QStringLiteral("band"), QString(), QStringLiteral("BAND"));
    const QCommandLineOption verify(QStringLiteral("verify"), QString());
    const QCommandLineOption repeat(QStringLiteral("repeat"), QString());
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("LOG"));
    parser.addOptions({help, version, port, output, init, band, verify, repeat, log});
    if (!parser.parse(arguments))
        return usageError(err, problemOf(parser.errorText()));
    if (parser.isSet(help)) {
        out << usage();
        return Success;
    }
    if (parser.isSet(version)) {
        out << "qelta70-cli " << QELTA70_VERSION << "\n";
        return Success;
    }
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString& command = words.first();
    const QStringList files = words.mid(1);

    // What each command takes: its options, which of them it needs, and how many files.
    struct Shape {
        const char* name;
        const char* synopsis;
        std::vector<const QCommandLineOption*> takes;
        std::vector<const QCommandLineOption*> needs;
        int fileCount;
    };
    const Shape shapes[] = {
        {"read",
         "read takes --port PORT... --output FILE.QL7|FOLDER",
         {&port, &output},
         {&port, &output},
         0},
        {"write",
         "write takes --port PORT... [--init] [--verify] [--repeat [--log LOG]] FILE.QL7",
         {&port, &init, &verify, &repeat, &log},
         {&port},
         1},
        {"verify", "verify takes --port PORT... FILE.QL7", {&port}, {&port}, 1},
        {"import", "import takes a CSV file and a plan file [--band BAND]", {&band}, {}, 2},
        {"export", "export takes a plan file and a CSV file", {}, {}, 2},
        {"ports", "ports takes nothing", {}, {}, 0},
    };
    const Shape* shape = nullptr;
    for (const Shape& s : shapes) {
        if (command == QLatin1String(s.name))
            shape = &s;
    }
    if (!shape)
        return usageError(err, QStringLiteral("unknown command %1").arg(command));
    const QString synopsis = QString::fromLatin1(shape->synopsis);
    for (const QCommandLineOption* option :
         {&port, &output, &init, &band, &verify, &repeat, &log}) {
        const bool taken =
            std::find(shape->takes.begin(), shape->takes.end(), option) != shape->takes.end();
        if (parser.isSet(*option) && !taken)
            return usageError(err, synopsis);
    }
    if (std::find(shape->needs.begin(), shape->needs.end(), &port) != shape->needs.end() &&
        !parser.isSet(port))
        return usageError(err, QStringLiteral("--port PORT is needed"));
    for (const QCommandLineOption* option : shape->needs) {
        if (parser.value(*option).isEmpty())
            return usageError(err, synopsis);
    }
    if (files.size() != shape->fileCount)
        return usageError(err, synopsis);
    if (parser.isSet(log) && (!parser.isSet(repeat) || parser.value(log).isEmpty()))
        return usageError(err, synopsis);
    for (const QCommandLineOption* option : {&output, &band, &log}) {
        if (parser.values(*option).size() > 1)
            return usageError(
                err,
                QStringLiteral("--%1 is given more than once").arg(option->names().constFirst()));
    }
    const QStringList ports = parser.values(port);
    for (const QString& p : ports) {
        if (p.isEmpty())
            return usageError(err, synopsis);
    }
    // Writing the output would replace the input before it is read whole.
    if ((command == QLatin1String("import") || command == QLatin1String("export")) &&
        sameFile(files[0], files[1]))
        return usageError(err,
                          QStringLiteral("%1 and %2 are the same file").arg(files[0], files[1]));

    if (command == QLatin1String("import")) {
        const QString bandText =
            parser.isSet(band) ? parser.value(band) : SettingsKeys::DefaultBandText;
        if (!bandLimits(bandText))
            return usageError(err,
                              QStringLiteral("%1 is no band such as 400-470MHz").arg(bandText));
        return importCsv(files[0], files[1], bandText, out, err);
    }
    if (command == QLatin1String("export"))
        return exportCsv(files[0], files[1], out, err);
    if (command == QLatin1String("ports"))
        return CliDeviceList::list(out, err, devices);

    if (parser.isSet(repeat)) {
        ProductionLine::Arguments line;
        line.ports = ports;
        line.plan = files.value(0);
        line.initialise = parser.isSet(init);
        line.verify = parser.isSet(verify);
        line.log = parser.value(log);
        return ProductionLine::run(line, out, err);
    }
    // One port read into a folder gets its file named by the device, as several ports do.
    const bool intoFolder =
        command == QLatin1String("read") && QFileInfo(parser.value(output)).isDir();
    if (ports.size() > 1 || intoFolder) {
        CliFleet::Arguments fleet;
        fleet.ports = ports;
        fleet.output = parser.value(output);
        fleet.plan = files.value(0);
        fleet.initialise = parser.isSet(init);
        fleet.verify = parser.isSet(verify);
        const CliFleet::Command fleetCommand =
            command == QLatin1String("read")
                ? CliFleet::Command::Read
                : (command == QLatin1String("write") ? CliFleet::Command::Write
                                                     : CliFleet::Command::Verify);
        return CliFleet::run(fleetCommand, fleet, out, err);
    }

    CliRadio::Arguments radio;
    radio.port = ports.constFirst();
    radio.output = parser.value(output);
    radio.plan = files.value(0);
    radio.initialise = parser.isSet(init);
    radio.verify = parser.isSet(verify);
    if (command == QLatin1String("read"))
        return CliRadio::read(radio, out, err);
    if (command == QLatin1String("write"))
        return CliRadio::write(radio, out, err);
    return CliRadio::verify(radio, out, err);
}

} // namespace CliTool

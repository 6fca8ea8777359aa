/*
 * Turns the tool's command line into one command and its exit code. run parses the arguments
 * against Options, answers --help and --version at once, and looks the first positional word up in
 * the Shapes of shapesOf. usageProblem then checks the rest against that Shape. import and export
 * run here, ports goes to CliDeviceList, and read, write and verify become a RadioCommand that
 * runRadioCommand hands to ProductionLine, CliFleet or CliRadio.
 */
#include "cli/CliTool.h"

#include "cli/CliDeviceList.h"
#include "cli/CliFleet.h"
#include "cli/CliRadio.h"
#include "cli/CliReport.h"
#include "cli/ProductionLine.h"

#include "base/SafeFile.h"
#include "base/SettingsKeys.h"
#include "base/SettingsLocation.h"
#include "base/StartupSettings.h"
#include "codeplug/BandText.h"
#include "datafile/ChannelCsv.h"
#include "datafile/DataFile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace CliTool {

using CliReport::failure;
using CliReport::usageError;

namespace {

// The four arg calls fill %1 to %4 in order: the default band, PortCount as the highest COM
// number, how many skipped CSV lines import lists, and the settings path this copy reads.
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

// Writes one line for each location left out, with its reason, then one line for the further ones
// when `more` is above zero. The flush gets these lines out before the failure line that importCsv
// may then write on err.
void listSkipped(QTextStream& out, const QList<ChannelCsv::Skipped>& skipped, int more = 0) {
    for (const ChannelCsv::Skipped& s : skipped)
        out << "location " << ChannelCsv::shownText(s.location) << " left out: " << s.reason
            << "\n";
    if (more > 0)
        out << ChannelCsv::moreLeftOut(more) << "\n";
    out.flush();
}

// Fails in three ways, each as one line on err: the file cannot be read, it is not a channel list,
// or no channel could be taken. The plan gets only the band and the channels, and every other
// field of DataFile::Contents keeps its default. The notes printed after the write do not change
// the Success result.
int importCsv(const QString& in, const QString& outFile, const QString& band, QTextStream& out,
              QTextStream& err) {
    ChannelCsv::ImportResult imported;
    QString error;
    if (!ChannelCsv::readFile(in, &imported, &error))
        return failure(err, in, error);
    // readFile only tells whether the file could be read; whether its text is a channel list is in
    // imported.ok.
    if (!imported.ok)
        return failure(err, in, QStringLiteral("not a channel list: ") + imported.error);
    // With no channel imported, the plan file is never written and an existing outFile stays as it
    // was.
    if (imported.imported == 0) {
        listSkipped(out, imported.skipped, imported.skippedMore);
        return failure(err, in,
                       QStringLiteral("nothing imported: ") + ChannelCsv::nothingToImport());
    }

    DataFile::Contents plan;
    plan.bandText = band;
    plan.channels = imported.channels;
    if (!DataFile::write(outFile, plan, &error))
        return failure(err, outFile, error);
    // Example: "imported 1 channel into out.QL7", "imported 12 channels into out.QL7".
    out << "imported " << imported.imported << (imported.imported == 1 ? " channel" : " channels")
        << " into " << outFile << "\n";
    listSkipped(out, imported.skipped, imported.skippedMore);
    // Locations in assumedOffset were imported; these lines only say what was assumed for them.
    for (const ChannelCsv::Skipped& s : imported.assumedOffset)
        out << "location " << ChannelCsv::shownText(s.location) << ": " << s.reason << "\n";
    // These rows are already in the written plan; they are only named here.
    for (int row : ChannelCsv::outsideBand(imported.channels, band))
        out << "location " << row << ": " << ChannelCsv::outsideBandReason(band) << "\n";
    return Success;
}

// readPlan has already said why a plan cannot be read, so that case returns Failed with no second
// line. With nothing to export, no file is written.
int exportCsv(const QString& in, const QString& outFile, QTextStream& out, QTextStream& err) {
    const std::optional<DataFile::Contents> plan = CliReport::readPlan(in, err);
    if (!plan)
        return Failed;
    const ChannelCsv::ExportResult exported = ChannelCsv::write(plan->channels);
    if (exported.exported == 0) {
        listSkipped(out, exported.skipped);
        return failure(err, in,
                       QStringLiteral("nothing exported: ") + ChannelCsv::nothingToExport());
    }
    QString error;
    if (!SafeFile::save(outFile, exported.bytes, &error))
        return failure(err, outFile, error);
    out << "channels exported to " << outFile << "\n";
    // Locations left out of the export are listed after the success line.
    listSkipped(out, exported.skipped);
    return Success;
}

// Whether both paths name one existing file (the same device and inode), links followed.
bool sameFile(const QString& a, const QString& b) {
    // stat follows links, so a symbolic link and its target count as one file, as do two hard
    // links. A path that cannot be stat'd, such as an output that does not exist yet, makes the
    // answer false.
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The parser's own error text as the tool words a problem: "unknown option 'x'".
QString problemOf(QString text) {
    // Example: "Unknown option 'x'." loses its full stop and its capital and becomes "unknown
    // option 'x'".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // An empty text is returned as it is, because indexing its first character would be out of
    // range.
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// The tool's options; each command takes some of them (Shape).
struct Options {
    // The descriptions are empty because --help prints usage(), not the parser's own help.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{QStringLiteral("version"), QString()};
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("PORT")};
    QCommandLineOption output{QStringLiteral("output"), QString(), QStringLiteral("FILE")};
    QCommandLineOption init{QStringLiteral("init"), QString()};
    QCommandLineOption band{QStringLiteral("band"), QString(), QStringLiteral("BAND")};
    QCommandLineOption verify{QStringLiteral("verify"), QString()};
    QCommandLineOption repeat{QStringLiteral("repeat"), QString()};
    QCommandLineOption log{QStringLiteral("log"), QString(), QStringLiteral("LOG")};

    // The options a command may or may not take.
    std::vector<const QCommandLineOption*> commandOptions() const {
        // help and version are left out because run answers them before any command is looked at.
        return {&port, &output, &init, &band, &verify, &repeat, &log};
    }
};

// What a command takes: its options, which of them it needs, and how many files.
struct Shape {
    const char* name;
    const char* synopsis;
    // Any option of commandOptions() that is set but not listed here makes a usage problem.
    std::vector<const QCommandLineOption*> takes;
    std::vector<const QCommandLineOption*> needs;
    // The exact number of positional words after the command name.
    int fileCount;
};

// The Shapes hold the addresses of the options in `o`, so they are good only while `o` lives.
// Example: read takes and needs --port and --output and no file; import takes only --band and
// exactly two files.
std::vector<Shape> shapesOf(const Options& o) {
    return {
        {"read",
         "read takes --port PORT... --output FILE.QL7|FOLDER",
         {&o.port, &o.output},
         {&o.port, &o.output},
         0},
        {"write",
         "write takes --port PORT... [--init] [--verify] [--repeat [--log LOG]] FILE.QL7",
         {&o.port, &o.init, &o.verify, &o.repeat, &o.log},
         {&o.port},
         1},
        {"verify", "verify takes --port PORT... FILE.QL7", {&o.port}, {&o.port}, 1},
        {"import", "import takes a CSV file and a plan file [--band BAND]", {&o.band}, {}, 2},
        {"export", "export takes a plan file and a CSV file", {}, {}, 2},
        {"ports", "ports takes nothing", {}, {}, 0},
    };
}

// Compares addresses, not names, so the option must be a member of the same Options.
bool contains(const std::vector<const QCommandLineOption*>& options,
              const QCommandLineOption* option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// The usage problem of a command line whose command is `shape`, or nothing when it has none.
std::optional<QString> usageProblem(const QCommandLineParser& parser, const Options& o,
                                    const Shape& shape, const QStringList& files) {
    // The checks run in this order and the first one that fails is reported.
    const QString synopsis = QString::fromLatin1(shape.synopsis);
    for (const QCommandLineOption* option : o.commandOptions()) {
        // Example: "write --port /dev/ttyUSB0 --band 400-470MHz f.QL7" sets --band, which write
        // does not take, so the answer is write's synopsis.
        if (parser.isSet(*option) && !contains(shape.takes, option))
            return synopsis;
    }
    if (contains(shape.needs, &o.port) && !parser.isSet(o.port))
        return QStringLiteral("--port PORT is needed");
    for (const QCommandLineOption* option : shape.needs) {
        // parser.value returns the last value given, so only that one is checked here; "--output="
        // with nothing after it fails.
        if (parser.value(*option).isEmpty())
            return synopsis;
    }
    if (files.size() != shape.fileCount)
        return synopsis;
    // --log is accepted only together with --repeat and with a non-empty value.
    if (parser.isSet(o.log) && (!parser.isSet(o.repeat) || parser.value(o.log).isEmpty()))
        return synopsis;
    for (const QCommandLineOption* option : {&o.output, &o.band, &o.log}) {
        // Uses the option's first name, so a second --output gives "--output is given more than
        // once".
        if (parser.values(*option).size() > 1)
            return QStringLiteral("--%1 is given more than once").arg(option->names().constFirst());
    }
    // Every --port value is checked here, because the needs loop above saw only the last one.
    for (const QString& p : parser.values(o.port)) {
        if (p.isEmpty())
            return synopsis;
    }
    // Writing the output would replace the input before it is read whole.
    if (shape.fileCount == 2 && sameFile(files[0], files[1]))
        return QStringLiteral("%1 and %2 are the same file").arg(files[0], files[1]);
    return std::nullopt;
}

// The radio command (read, write or verify) of a checked command line.
RadioCommand radioCommandOf(const QCommandLineParser& parser, const Options& o,
                            const QString& command, const QStringList& files) {
    // Called only for read, write and verify, since run has returned for every other command; any
    // word other than read or write becomes Verify. Options not given come out empty or false, and
    // plan is empty for read, which takes no file.
    RadioCommand radio;
    radio.kind = command == QLatin1String("read")
                     ? RadioCommand::Kind::Read
                     : (command == QLatin1String("write") ? RadioCommand::Kind::Write
                                                          : RadioCommand::Kind::Verify);
    radio.ports = parser.values(o.port);
    radio.output = parser.value(o.output);
    radio.plan = files.value(0);
    radio.initialise = parser.isSet(o.init);
    radio.verify = parser.isSet(o.verify);
    radio.repeat = parser.isSet(o.repeat);
    radio.log = parser.value(o.log);
    return radio;
}

// A radio command on one port, on several, or as the production line.
int runRadioCommand(const RadioCommand& command, QTextStream& out, QTextStream& err) {
    // usageProblem lets --repeat through only for write, so the production line always writes.
    if (command.repeat)
        return ProductionLine::run(command, out, err);
    // One port read into a folder gets its file named by the device, as several ports do.
    const bool intoFolder =
        command.kind == RadioCommand::Kind::Read && QFileInfo(command.output).isDir();
    // A folder is told apart by QFileInfo::isDir, so an --output that does not exist yet is one
    // plan file. More than one --port always goes to CliFleet.
    if (command.ports.size() > 1 || intoFolder)
        return CliFleet::run(command, out, err);
    return CliRadio::run(command, out, err);
}

} // namespace

// Checks the whole command line before anything is opened or written; each usage problem returns
// through usageError.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err,
        const SerialDeviceSource& devices) {
    QCommandLineParser parser;
    // In this mode "-port X" is read as "--port X", and "-h" as the option named h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const Options o;
    parser.addOptions(
        {o.help, o.version, o.port, o.output, o.init, o.band, o.verify, o.repeat, o.log});
    // Parsing fails on an unknown option or on an option with no value; problemOf rewords the
    // parser's text.
    if (!parser.parse(arguments))
        return usageError(err, problemOf(parser.errorText()));
    // Answered before the command is looked at, so "qelta70-cli write --help" prints the usage and
    // returns Success.
    if (parser.isSet(o.help)) {
        out << usage();
        return Success;
    }
    if (parser.isSet(o.version)) {
        out << "qelta70-cli " << QELTA70_VERSION << "\n";
        return Success;
    }
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString& command = words.first();
    const QStringList files = words.mid(1);
    const std::vector<Shape> shapes = shapesOf(o);
    const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) {
        return command == QLatin1String(s.name);
    });
    if (shape == shapes.end())
        return usageError(err, QStringLiteral("unknown command %1").arg(command));
    if (const std::optional<QString> problem = usageProblem(parser, o, *shape, files))
        return usageError(err, *problem);

    if (command == QLatin1String("import")) {
        const QString bandText =
            parser.isSet(o.band) ? parser.value(o.band) : SettingsKeys::DefaultBandText;
        // A band that bandLimits cannot read is a usage error (exit 2) and touches no file.
        if (!bandLimits(bandText))
            return usageError(err,
                              QStringLiteral("%1 is no band such as 400-470MHz").arg(bandText));
        return importCsv(files[0], files[1], bandText, out, err);
    }
    if (command == QLatin1String("export"))
        return exportCsv(files[0], files[1], out, err);
    if (command == QLatin1String("ports"))
        return CliDeviceList::list(out, err, devices);

    return runRadioCommand(radioCommandOf(parser, o, command, files), out, err);
}

} // namespace CliTool

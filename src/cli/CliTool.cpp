#include "CliTool.h"

#include "CliRadio.h"
#include "CliReport.h"

#include "codeplug/BandText.h"
#include "datafile/ChannelCsv.h"
#include "datafile/DataFile.h"
#include "settings/SafeFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"

#include <QTextStream>

namespace CliTool {

using CliReport::failure;

namespace {

// No plan or channel list comes near this.
constexpr qint64 MaxInputSize = 4 * 1024 * 1024;

const QString Usage = QStringLiteral(
    "usage: qelta70-cli read   --port PORT --output FILE.QL7\n"
    "       qelta70-cli write  --port PORT [--init] FILE.QL7\n"
    "       qelta70-cli verify --port PORT FILE.QL7\n"
    "       qelta70-cli import IN.csv OUT.QL7 [--band BAND]\n"
    "       qelta70-cli export FILE.QL7 OUT.csv\n"
    "       qelta70-cli --help | --version\n"
    "\n"
    "read    reads the radio on PORT into a new plan file\n"
    "write   writes the plan file into the radio on PORT; --init is the initialising write,\n"
    "        which also puts in the design alignment values\n"
    "verify  reads the radio on PORT and lists every channel and setting that differs from\n"
    "        the plan file; exit status 0 when there is none\n"
    "        PORT is a device path such as /dev/ttyUSB0, or COM1..COM4 as the settings file\n"
    "        names them\n"
    "import  reads a CSV channel list in the common radio-programming layout into a new plan\n"
    "        with the default optional features and the band BAND (default %1); lines the\n"
    "        radio cannot hold are listed and left out\n"
    "export  writes the used channels of a plan as such a CSV channel list\n"
    "\n"
    "The settings file, which this tool only reads, is the program's: QELTA70.ini beside the\n"
    "programs when they run from their build folder or from a writable folder that holds one,\n"
    "and else QELTA70.ini in the folder QELTA70 of the user's configuration folder\n"
    "($XDG_CONFIG_HOME, else ~/.config).\n"
    "This copy reads %2\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed, 2 a usage error.\n");

// The help text, with the default band and the settings file this copy uses.
QString usage() { return Usage.arg(SettingsKeys::DefaultBandText, defaultSettingsPath()); }

int usageError(QTextStream& err, const QString& problem) {
    err << "qelta70-cli: " << problem << "\n" << usage();
    return UsageError;
}

void listSkipped(QTextStream& out, const QList<ChannelCsv::Skipped>& skipped, const char* what) {
    for (const ChannelCsv::Skipped& s : skipped)
        out << "location " << s.location << " " << what << ": " << s.reason << "\n";
}

int importCsv(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList positional;
    QString band = SettingsKeys::DefaultBandText;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--band")) {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("--band needs a band such as 400-470MHz"));
            band = args[++i];
            if (!bandLimits(band))
                return usageError(err,
                                  QStringLiteral("%1 is no band such as 400-470MHz").arg(band));
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return usageError(err, QStringLiteral("import takes a CSV file and a plan file"));
    const QString& in = positional[0];
    const QString& outFile = positional[1];

    QByteArray bytes;
    QString error;
    if (!SafeFile::read(in, MaxInputSize, &bytes, &error))
        return failure(err, in, error);
    const ChannelCsv::ImportResult imported = ChannelCsv::read(bytes);
    if (!imported.ok)
        return failure(err, in, QStringLiteral("not a channel list: ") + imported.error);

    DataFile::Contents plan;
    plan.bandText = band;
    plan.channels = imported.channels;
    if (!DataFile::write(outFile, plan, &error))
        return failure(err, outFile, error);
    out << "imported " << imported.imported << (imported.imported == 1 ? " channel" : " channels")
        << " into " << outFile << "\n";
    listSkipped(out, imported.skipped, "left out");
    return Success;
}

int exportCsv(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2)
        return usageError(err, QStringLiteral("export takes a plan file and a CSV file"));
    const QString& in = args[0];
    const QString& outFile = args[1];
    const std::optional<DataFile::Contents> plan = CliReport::readPlan(in, err);
    if (!plan)
        return Failed;
    const ChannelCsv::ExportResult exported = ChannelCsv::write(plan->channels);
    QString error;
    if (!SafeFile::save(outFile, exported.bytes, &error))
        return failure(err, outFile, error);
    out << "channels exported to " << outFile << "\n";
    listSkipped(out, exported.skipped, "left out");
    return Success;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QStringList args = arguments.mid(1); // without the program's name
    if (args.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString& command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usage();
        return Success;
    }
    if (command == QLatin1String("--version")) {
        out << "qelta70-cli " << QELTA70_VERSION << "\n";
        return Success;
    }
    if (command == QLatin1String("read"))
        return CliRadio::read(args.mid(1), out, err);
    if (command == QLatin1String("write"))
        return CliRadio::write(args.mid(1), out, err);
    if (command == QLatin1String("verify"))
        return CliRadio::verify(args.mid(1), out, err);
    if (command == QLatin1String("import"))
        return importCsv(args.mid(1), out, err);
    if (command == QLatin1String("export"))
        return exportCsv(args.mid(1), out, err);
    return usageError(err, QStringLiteral("unknown command %1").arg(command));
}

} // namespace CliTool

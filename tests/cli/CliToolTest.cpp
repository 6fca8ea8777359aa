/*
 * Tests the command-line tool's file commands (CSV import and export), its argument checks, how it
 * shows text taken from files, its exit status and streams as a real program, how it reports
 * settings it cannot read, and its list of serial devices. Most tests use CliToolTest, which gives
 * each test its own temporary folder, writes inputs there with put, and runs the tool in this
 * process through run, which collects standard output and standard error in out and err. The
 * checks compare exit codes (Success, Failed, UsageError) and whole printed lines, and confirm
 * that a failing command leaves no output file. Some tests start the built program as its own
 * process from CLI_PROGRAM; the ports tests instead pass CliTool::run a device list.
 */
#include "cli/CliTool.h"
#include "AsUser.h"
#include "CliRun.h"
#include "PlanText.h"
#include "base/SettingsFile.h"
#include "cli/CliDeviceList.h"
#include "datafile/ChannelCsv.h"
#include "datafile/DataFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Several tests call run more than once and compare out and err whole after each call, so they
// rely on each run leaving only that call's text in them.
class CliToolTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // An ASSERT inside this helper returns only from the helper, so a failed open marks the test
    // failed but the test goes on. Opening WriteOnly truncates, so the file holds exactly these
    // bytes.
    void put(const char* name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs the tool with these arguments; out and err hold what it printed.
    int run(const QStringList& arguments) { return CliRun::inProcess(arguments, out, err); }

    QTemporaryDir dir;
    QString out;
    QString err;
};

TEST_F(CliToolTest, ImportMakesAPlanAndListsWhatItLeftOut) {
    // Of three data lines only location 1 is kept: location 81 lies outside 1..80 and location 2
    // is AM.
    put("in.csv", "Location,Frequency,Mode,Power\n1,146.52,FM,1.0W\n81,146.52,FM,\n2,118.1,AM,\n");
    EXPECT_EQ(run({"import", path("in.csv"), path("out.QL7"), "--band", "136-174MHz"}),
              CliTool::Success);
    // The count comes first, then each line left out in file order, all on standard output; the
    // error stream stays empty.
    EXPECT_EQ(out, "imported 1 channel into " + path("out.QL7") +
                       "\nlocation 81 left out: location outside 1..80\n"
                       "location 2 left out: mode AM is not FM or NFM\n");
    EXPECT_TRUE(err.isEmpty());
    DataFile::Contents plan;
    ASSERT_TRUE(DataFile::read(path("out.QL7"), &plan, nullptr));
    EXPECT_EQ(plan.bandText, "136-174MHz");
    EXPECT_EQ(cellText(plan.channels, 1, ColRxFrequency), "146.52000");
    // The CSV's power of 1.0W comes into the plan as the radio's "Low".
    EXPECT_EQ(cellText(plan.channels, 1, ColTxPower), "Low");
    // Import leaves the feature settings at their defaults.
    EXPECT_TRUE(plan.features == FeatureSettings());
}

// Text from the file is shown with its control characters escaped, so that no terminal acts on
// them, and each field cut short.
TEST_F(CliToolTest, FileTextIsShownEscapedAndCutShort) {
    // A 3 MiB frequency field, to show that a field is cut short however long it is.
    const QByteArray huge(3 * 1024 * 1024, '7');
    put("odd.csv", "Location,Frequency,Mode\n"
                   "1\x1b]0;owned\x07,146.52,FM\n"
                   "2,146.52,\x1b[2J\x1b[H\x08"
                   "AM\n"
                   "3," +
                       huge + ",FM\n4,146.52,FM\n");
    EXPECT_EQ(run({"import", path("odd.csv"), path("out.QL7"), "--band", "136-174MHz"}),
              CliTool::Success);
    // A cut field is ShownFieldLength characters followed by an ellipsis.
    const QString cut = QString(ChannelCsv::ShownFieldLength, '7') + QChar(0x2026);
    // Control bytes appear as \x with two upper-case hex digits, so no raw escape byte reaches the
    // terminal.
    EXPECT_EQ(out, "imported 1 channel into " + path("out.QL7") +
                       "\nlocation 1\\x1B]0;owned\\x07 left out: location outside 1..80"
                       "\nlocation 2 left out: mode \\x1B[2J\\x1B[H\\x08AM is not FM or NFM"
                       "\nlocation 3 left out: frequency " +
                       cut + " MHz is not one this radio can hold\n");
    EXPECT_FALSE(out.contains('\x1b'));
}

TEST(ShownText, EscapesControlCharactersAndCutsLongFields) {
    const QString sixty(60, 'x');
    // Tab, CR and LF are escaped like other controls, as are DEL and the C1 control 0x9B; letters
    // outside ASCII pass unchanged. Sixty characters are kept whole and a sixty-first makes the
    // cut.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"plain text, ÄÖ 中文", "plain text, ÄÖ 中文"},
        {"\x1b[2J", "\\x1B[2J"},
        {QString("a") + QChar(0) + "b", "a\\x00b"},
        {"\t\r\n", "\\t\\r\\n"},
        {QString("\x7f") + QChar(0x9b), "\\x7F\\x9B"},
        {sixty, sixty},
        {sixty + "y", sixty + QChar(0x2026)},
        // never half of a character made of two
        {QString(59, 'x') + QString::fromUtf8("\xF0\x9F\x98\x80"),
         QString(59, 'x') + QChar(0x2026)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelCsv::shownText(c.text), c.shown) << c.text.toStdString();
}

// The same file as input and output, also through a link or a second name, would be replaced
// before it was read whole: a usage error, and the file stays as it was.
TEST_F(CliToolTest, TheSameFileAsInputAndOutputIsRefused) {
    put("i.csv", "Location,Frequency\n1,146.52\n");
    DataFile::Contents plan;
    setCellText(plan.channels, 1, ColRxFrequency, "146.52000");
    ASSERT_TRUE(DataFile::write(path("g.QL7"), plan, nullptr));
    // A symbolic link, so the tool has to find that two different paths name one file.
    ASSERT_TRUE(QFile::link(path("g.QL7"), path("link.QL7")));
    // A hard link gives i.csv a second name with no link to follow, which only comparing the files
    // themselves can catch.
    ASSERT_EQ(::link(QFile::encodeName(path("i.csv")).constData(),
                     QFile::encodeName(path("second.csv")).constData()),
              0);
    // The plan's bytes taken before any run, to show afterwards that no refused export touched it.
    const QByteArray plan0 = [&] {
        QFile f(path("g.QL7"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QStringList cases[] = {
        {"export", path("g.QL7"), path("g.QL7")},
        {"export", path("g.QL7"), path("link.QL7")},
        {"import", path("i.csv"), path("i.csv")},
        {"import", path("i.csv"), path("second.csv")},
    };
    for (const QStringList& arguments : cases) {
        EXPECT_EQ(run(arguments), CliTool::UsageError) << arguments.join(' ').toStdString();
        // The message names both files as they were given on the command line.
        EXPECT_EQ(err, "qelta70-cli: " + arguments[1] + " and " + arguments[2] +
                           " are the same file (see qelta70-cli --help)\n");
    }
    QFile f(path("g.QL7"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), plan0);
    QFile csv(path("i.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), "Location,Frequency\n1,146.52\n");
}

TEST_F(CliToolTest, ImportListsTheFirstHundredLinesLeftOutAndCountsTheRest) {
    QByteArray bytes = "Location,Frequency\n";
    // 1234 lines, each with location 0, outside 1..80, ahead of the one usable line.
    for (int i = 0; i < 1234; ++i)
        bytes += "0,146.52\n";
    put("many.csv", bytes + "5,446.52\n");
    EXPECT_EQ(run({"import", path("many.csv"), path("out.QL7")}), CliTool::Success);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // The count line, ListedSkippedLines listed lines and one summary line. With 1234 lines left
    // out, "1,134 more" means 100 were listed, and the number is printed with a thousands
    // separator.
    ASSERT_EQ(lines.size(), 1 + ChannelCsv::ListedSkippedLines + 1);
    EXPECT_EQ(lines.first(), "imported 1 channel into " + path("out.QL7"));
    EXPECT_EQ(lines.at(1), "location 0 left out: location outside 1..80");
    EXPECT_EQ(lines.last(), "... and 1,134 more lines left out");
}

TEST_F(CliToolTest, ImportNamesAssumedOffsetsAndChannelsOutsideTheBand) {
    // "-" on 146.52 and "+" on 446.00 take an assumed 0.6 MHz offset; "split" gives no transmit
    // frequency the radio can hold, so location 3 is left out.
    put("notes.csv", "Location,Frequency,Duplex\n1,146.52,-\n2,446.00,+\n3,146.00,split\n");
    EXPECT_EQ(run({"import", path("notes.csv"), path("out.QL7"), "--band", "136-174MHz"}),
              CliTool::Success);
    // Lines left out come before notes on imported channels. Location 2 is kept even though it
    // lies outside the band given by --band; it is only named.
    EXPECT_EQ(out, "imported 2 channels into " + path("out.QL7") +
                       "\nlocation 3 left out: transmit frequency is not one this radio can hold"
                       "\nlocation 1: imported with an assumed offset of 0.6 MHz"
                       "\nlocation 2: imported with an assumed offset of 0.6 MHz"
                       "\nlocation 2: outside the band 136-174MHz\n");
    DataFile::Contents plan;
    ASSERT_TRUE(DataFile::read(path("out.QL7"), &plan, nullptr));
    // 146.52 − 0.6 = 145.92.
    EXPECT_EQ(cellText(plan.channels, 1, ColTxFrequency), "145.92000");
}

TEST_F(CliToolTest, NothingToImportOrExportFailsAndWritesNothing) {
    put("useless.csv", "Location,Frequency\n99,146.52\n");
    EXPECT_EQ(run({"import", path("useless.csv"), path("out.QL7")}), CliTool::Failed);
    EXPECT_EQ(err, "qelta70-cli: " + path("useless.csv") +
                       ": nothing imported: no line of the file holds a channel this radio can "
                       "hold\n");
    // The line left out is still listed on standard output, even though the import fails and
    // writes nothing.
    EXPECT_EQ(out, "location 99 left out: location outside 1..80\n");
    EXPECT_FALSE(QFile::exists(path("out.QL7")));

    DataFile::Contents empty;
    empty.bandText = "400-470MHz";
    ASSERT_TRUE(DataFile::write(path("empty.QL7"), empty, nullptr));
    // A plan with only a band and no channels has nothing to export.
    EXPECT_EQ(run({"export", path("empty.QL7"), path("out.csv")}), CliTool::Failed);
    EXPECT_EQ(err, "qelta70-cli: " + path("empty.QL7") +
                       ": nothing exported: the plan holds no channel the file could take\n");
    EXPECT_FALSE(QFile::exists(path("out.csv")));
}

TEST_F(CliToolTest, ExportThenImportGivesThePlansChannels) {
    DataFile::Contents plan;
    plan.bandText = "400-470MHz";
    setCellText(plan.channels, 3, ColRxFrequency, "435.02500");
    setCellText(plan.channels, 3, ColDecodeTone, "D023I");
    // An empty TX frequency must come back empty after the round trip, which the loop below checks
    // along with every other cell of the row.
    setCellText(plan.channels, 3, ColTxFrequency, "");
    setCellText(plan.channels, 3, ColEncodeTone, "88.5");
    setCellText(plan.channels, 3, ColTxPower, "High");
    setCellText(plan.channels, 3, ColBandwidth, "12.5KHz");
    setCellText(plan.channels, 3, ColOption, "Compand");
    ASSERT_TRUE(DataFile::write(path("plan.QL7"), plan, nullptr));

    EXPECT_EQ(run({"export", path("plan.QL7"), path("plan.csv")}), CliTool::Success);
    EXPECT_EQ(run({"import", path("plan.csv"), path("again.QL7")}), CliTool::Success);
    DataFile::Contents again;
    ASSERT_TRUE(DataFile::read(path("again.QL7"), &again, nullptr));
    for (int c = ColRxFrequency; c <= ColOption; ++c)
        EXPECT_EQ(cellText(again.channels, 3, c), cellText(plan.channels, 3, c)) << c;
}

TEST_F(CliToolTest, FailuresNameTheFileAndWriteNothing) {
    put("notes.csv", "a,b\n1,2\n");
    put("notes.QL7", "not a plan");
    const struct {
        QStringList arguments;
        QString errorStart;
    } cases[] = {
        {{"import", path("missing.csv"), path("out.QL7")}, path("missing.csv") + ": "},
        {{"import", path("notes.csv"), path("out.QL7")},
         path("notes.csv") + ": not a channel list: "},
        {{"export", path("missing.QL7"), path("out.csv")}, path("missing.QL7") + ": no such file"},
        {{"export", path("notes.QL7"), path("out.csv")},
         path("notes.QL7") + ": not a QELTA70 plan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), CliTool::Failed) << c.arguments.join(' ').toStdString();
        // Only the start of each message is checked: for the missing CSV the rest of the line is
        // the system's reason.
        EXPECT_TRUE(err.startsWith("qelta70-cli: " + c.errorStart)) << err.toStdString();
        // Every failure is one line on standard error.
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("out.QL7")));
    EXPECT_FALSE(QFile::exists(path("out.csv")));
}

TEST_F(CliToolTest, UsageErrorsExitWithTwo) {
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"import", "only-one.csv"},
        {"export"},
        {"import", "a.csv", "b.QL7", "--band"},
        {"import", "a.csv", "b.QL7", "--band", "VHF"},
        {"import", "a.csv", "b.QL7", "--port", "COM1"},
        {"export", "a.QL7", "b.csv", "--frobnicate"},
        {"read", "--port", "COM1"},
        {"read", "--port", "COM1", "--output", "x.QL7", "extra"},
        {"write", "--port", "COM1"},
        {"write", "--port", "COM1", "--output", "x.QL7", "plan.QL7"},
        {"verify", "plan.QL7"},
        // a single-value option given twice
        {"read", "--port", "COM1", "--output", "a.QL7", "--output", "b.QL7"},
        {"import", "a.csv", "b.QL7", "--band", "400-470MHz", "--band", "136-174MHz"},
        {"write", "--port", "COM1", "--repeat", "--log", "a.log", "--log", "b.log", "plan.QL7"},
    };
    for (const QStringList& arguments : cases) {
        EXPECT_EQ(run(arguments), CliTool::UsageError) << arguments.join(' ').toStdString();
        // One line that says where the usage is, never the whole usage.
        EXPECT_TRUE(err.startsWith("qelta70-cli: ")) << err.toStdString();
        EXPECT_TRUE(err.endsWith(" (see qelta70-cli --help)\n")) << err.toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
    // --help succeeds and prints the usage on standard output.
    EXPECT_EQ(run({"--help"}), CliTool::Success);
    EXPECT_TRUE(out.startsWith("usage: qelta70-cli read"));
}

TEST(CliProgram, ExitStatusAndStreamsOfTheRealProgram) {
    QProcess tool;
    // The built program as its own process, so its real exit code and the split between its two
    // streams are seen; the same QProcess is started again once the first run has finished.
    tool.start(QStringLiteral(CLI_PROGRAM), {"--version"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), CliTool::Success);
    EXPECT_TRUE(tool.readAllStandardOutput().startsWith("qelta70-cli "));

    tool.start(QStringLiteral(CLI_PROGRAM), {"export", "/nonexistent/plan.QL7", "/tmp/x.csv"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), CliTool::Failed);
    // A failure prints nothing on standard output, only its one line on standard error.
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    EXPECT_EQ(tool.readAllStandardError(), "qelta70-cli: /nonexistent/plan.QL7: no such file\n");
}

// The tool beside a settings file that only root may read, run by another user: it says so in
// one line, goes on with the default port paths, and leaves the file alone.
TEST(CliProgram, SettingsTheUserCannotReadAreNamedInOneLine) {
    // Switching to another user needs root; without it the test is skipped rather than failed.
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to run the tool as another user";
    QTemporaryDir dir;
    const QString tool = dir.filePath("qelta70-cli");
    const QString settings = dir.filePath("QELTA70.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(CLI_PROGRAM), tool));
    // Root's settings map COM1 to /dev/null with CRLF line ends, so a COM1 that resolves to
    // /dev/ttyUSB0 shows the tool did not use them.
    const QByteArray roots = "[Ports]\r\nCOM1=/dev/null\r\n[Option]\r\nMODEL=7\r\n";
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(roots);
    }
    // Only the owner, root, may read or write the settings.
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0600), 0);
    // Others may enter the folder and run the copied tool.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(AsUser::give(dir.path()));

    QProcess process;
    process.setWorkingDirectory(dir.path());
    // This runs in the child before the tool starts. The group is dropped before the user, since
    // after setuid gives up root a setgid call would fail. If either call fails the child exits
    // with 99, which fails the exit code check below.
    process.setChildProcessModifier([] {
        if (::setgid(AsUser::Nobody) != 0 || ::setuid(AsUser::Nobody) != 0)
            ::_exit(99);
    });
    process.start(tool, {"read", "--port", "COM1", "--output", dir.filePath("out.QL7")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), CliTool::Failed);
    const QList<QByteArray> lines = process.readAllStandardError().split('\n');
    // At least the settings line and the line for the failed read.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(QString::fromLocal8Bit(lines[0]),
              "qelta70-cli: Settings cannot be read: " + settings +
                  ": Permission denied; they are not being saved");
    // COM1 is then the default device, not the one the unreadable file names.
    EXPECT_TRUE(lines[1].contains("/dev/ttyUSB0")) << lines[1].constData();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), roots);
    // The file still belongs to root (uid 0) and holds root's bytes, so the tool neither rewrote
    // it nor replaced it.
    EXPECT_EQ(AsUser::ownerOf(settings), 0u);
}

} // namespace

namespace {

// A device with the same description, maker and USB ids each time; only its path, stable name and
// whether it can be opened vary between tests.
SerialDevice device(const char* systemPath, const char* stableName, bool accessible) {
    SerialDevice d;
    d.systemPath = QString::fromLatin1(systemPath);
    d.stableName = QString::fromLatin1(stableName);
    d.description = QStringLiteral("FT232R USB UART");
    d.manufacturer = QStringLiteral("FTDI");
    d.vendorId = 0x0403;
    d.productId = 0x6001;
    d.accessible = accessible;
    return d;
}

// The tool lists the devices it is given, one a line, and exits with success also when there
// are none.
TEST_F(CliToolTest, PortsListsEachDeviceOnALine) {
    const QList<SerialDevice> two = {
        device("/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A1-if00-port0", true),
        device("/dev/ttyUSB1", "", false)};
    // Once with two devices and once with none.
    for (const QList<SerialDevice>& devices : {two, QList<SerialDevice>()}) {
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // The argument list begins with the program's name, and the lambda supplies the devices in
        // place of a scan of the system.
        EXPECT_EQ(
            CliTool::run({"qelta70-cli", "ports"}, outStream, errStream, [&] { return devices; }),
            CliTool::Success);
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        // With no devices there is still one line, the one checked below.
        ASSERT_EQ(lines.size(), std::max<qsizetype>(devices.size(), 1)) << out.toStdString();
        for (int i = 0; i < devices.size(); ++i)
            EXPECT_TRUE(lines[i].endsWith(deviceLine(devices[i]))) << lines[i].toStdString();
        if (devices.isEmpty()) {
            EXPECT_EQ(lines[0], "no serial devices found");
        }
    }
    // The ports command takes no operands and no --port.
    EXPECT_EQ(run({"ports", "extra"}), CliTool::UsageError);
    EXPECT_EQ(run({"ports", "--port", "COM1"}), CliTool::UsageError);
}

// Each line says which COM ports lead to the device, by any of its names.
TEST(CliPorts, EachLineNamesTheComPortsOfItsDevice) {
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("QELTA70.ini");
    SettingsFile settings(settingsPath);
    ASSERT_TRUE(
        settings.setValue("Ports", "COM2", "/dev/serial/by-id/usb-FTDI_A1-if00-port0", nullptr));
    ASSERT_TRUE(
        settings.setValue("Ports", "COM3", "/dev/serial/by-id/usb-FTDI_A1-if00-port0", nullptr));
    // COM1 names /dev/ttyACM0, which is not among the devices, so COM1 is on no line, not even
    // that of /dev/ttyUSB0.
    ASSERT_TRUE(settings.setValue("Ports", "COM1", "/dev/ttyACM0", nullptr));
    const SerialDevice stable =
        device("/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A1-if00-port0", true);
    const SerialDevice none = device("/dev/ttyUSB5", "", false);
    // COM4 has no device set: it leads to /dev/ttyUSB3.
    const SerialDevice fourth = device("/dev/ttyUSB3", "", true);
    // Ports that lead to one device are joined by commas and set apart from its line by two
    // spaces; a device no port leads to gets "-". COM2 and COM3 reach /dev/ttyUSB0 through its
    // stable name.
    EXPECT_EQ(CliDeviceList::lines(settings, {stable, none, fourth}),
              (QStringList{"COM2,COM3  " + deviceLine(stable), "-  " + deviceLine(none),
                           "COM4  " + deviceLine(fourth)}));
}

} // namespace

#include "cli/ProductionLine.h"
#include "AsUser.h"
#include "CliRun.h"
#include "FileSizeLimit.h"
#include "PlanText.h"
#include "SerialLockCleanup.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/DeviceLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace {

// The production line, as the separate program, handed radios by a simulator program that
// switches itself off after each radio and on again as the next one.
class ProductionLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFile::Contents plan;
        plan.bandText = "400-470MHz";
        const QStringList cells = {"435.02500", "D023I",   "440.02500", "88.5",
                                   "Low",       "12.5KHz", "Off"};
        for (int c = ColRxFrequency; c <= ColOption; ++c)
            setCellText(plan.channels, 1, c, cells.at(c - 1));
        ASSERT_TRUE(DataFile::write(planFile, plan, nullptr));
    }

    void TearDown() override {
        for (QProcess* process : {&line, &sim}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        locks.removeLeftovers();
    }

    void startRadio(const QStringList& arguments) {
        sim.start(QStringLiteral(SIM_PROGRAM), QStringList{"--link", link, "--log"} + arguments);
        ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
    }

    void startLine(const QStringList& options) {
        line.start(QStringLiteral(CLI_PROGRAM),
                   QStringList{"write", "--port", link, "--repeat", "--log", logFile} + options +
                       QStringList{planFile});
        ASSERT_TRUE(line.waitForStarted(5000));
        locks.addPort(link);
        locks.addProcess(line.processId());
    }

    // Waits until `text` appears in what the line printed on standard output (or, with
    // `fromRadio`, in the radio's frame log).
    bool shows(const QString& text, int times = 1, bool fromRadio = false, int ms = 60000) {
        return QTest::qWaitFor(
            [&] {
                out += QString::fromUtf8(line.readAllStandardOutput());
                radioLog += QString::fromUtf8(sim.readAllStandardError());
                return (fromRadio ? radioLog : out).count(text) >= times;
            },
            ms);
    }

    int finish() {
        EXPECT_TRUE(line.waitForFinished(30000));
        out += QString::fromUtf8(line.readAllStandardOutput());
        return line.exitCode();
    }

    // Whether a serial lock file for the radio's device is left in the lock folder.
    bool lockFileLeft() const {
        struct stat device {};
        const QString folder = serialLockFolder();
        return !folder.isEmpty() && ::stat(QFile::encodeName(link).constData(), &device) == 0 &&
               QFile::exists(folder + "/" + DeviceLock::lockFileName(device.st_rdev));
    }

    QStringList logLines() const {
        QFile file(logFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    const QString planFile = dir.filePath("plan.QL7");
    const QString logFile = dir.filePath("radios.log");
    SerialLockCleanup locks; // after the programs have ended
    QProcess sim;
    QProcess line;
    QString out;
    QString radioLog;
};

TEST_F(ProductionLineTest, TakesRadiosInTurnUntilTerminatedAndLogsEach) {
    // A write and its read-back are two sessions; the next radio comes 5 s later, once the
    // line has seen this one go.
    startRadio({"--baud", "0", "--off-after", "2", "--on-after", "5000"});
    startLine({"--verify"});
    ASSERT_TRUE(shows("radio #3 OK")) << out.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    EXPECT_EQ(finish(), CliTool::Success);

    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^radio #%1 OK [0-9]+\\.[0-9] s$").arg(i + 1))
                        .match(lines[i])
                        .hasMatch())
            << lines[i].toStdString();
    EXPECT_EQ(lines[3], "radio: 3 radios, 0 failed");

    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList fields = log[i].split('\t');
        ASSERT_EQ(fields.size(), 5) << log[i].toStdString();
        EXPECT_TRUE(QDateTime::fromString(fields[0], Qt::ISODate).isValid());
        EXPECT_EQ(fields.mid(1, 3),
                  QStringList({"radio", QStringLiteral("#%1").arg(i + 1), "written and verified"}));
        EXPECT_TRUE(fields[4].endsWith(" s"));
    }
}

TEST_F(ProductionLineTest, AnInterruptFinishesTheRadioInProgressAndASecondStopsAtOnce) {
    // At the line's speed a write takes about 2.5 s: time to interrupt it.
    startRadio({"--paced"});
    startLine({});
    ASSERT_TRUE(shows("<- 57", 1, true)); // the first write request reached the radio
    ::kill(pid_t(line.processId()), SIGINT);
    EXPECT_EQ(finish(), CliTool::Success);
    EXPECT_TRUE(QRegularExpression("^radio #1 OK [0-9.]+ s\nradio: 1 radio, 0 failed\n$")
                    .match(out)
                    .hasMatch())
        << out.toStdString();
    // After the probe's end command, the write's own: the write finished.
    ASSERT_TRUE(shows("<- 44 4f 4e 45", 2, true, 5000));

    // The radio stays on; the line takes it again as its first radio.
    out.clear();
    radioLog.clear();
    startLine({});
    ASSERT_TRUE(shows("<- 57", 1, true));
    ::kill(pid_t(line.processId()), SIGINT);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return line.readAllStandardError().contains("stopping"); }, 5000));
    if (!serialLockFolder().isEmpty()) {
        EXPECT_TRUE(lockFileLeft()); // held while the radio is written
    }
    ::kill(pid_t(line.processId()), SIGINT);
    EXPECT_EQ(finish(), CliTool::Failed);
    EXPECT_TRUE(QRegularExpression("^radio #1 unfinished after [0-9.]+ s\nradio: 1 radio, 0 "
                                   "failed, 1 unfinished\n$")
                    .match(out)
                    .hasMatch())
        << out.toStdString();
    // The radio is told to leave programming mode after the probe's end command, and the
    // port's lock goes with the port.
    EXPECT_TRUE(shows("<- 44 4f 4e 45", 2, true, 5000)) << radioLog.toStdString();
    EXPECT_FALSE(lockFileLeft());
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains("\tradio\t#1\twritten\t"));
    EXPECT_TRUE(log[1].contains("\tradio\t#1\tunfinished\t"));

    // Stopped at once, the line leaves its port's lock files; the test takes them away.
    locks.removeLeftovers();
    EXPECT_EQ(locks.lockFiles(), QStringList());
}

// A radio that fails is reported, logged and counted; it is not taken again while it stays
// connected and on, and the line then exits with 1.
TEST_F(ProductionLineTest, AFailedRadioIsCountedAndMakesTheExitStatusOne) {
    startRadio({"--baud", "0", "--model", "0x66"});
    startLine({});
    ASSERT_TRUE(shows("radio #1 failed after ")) << out.toStdString();
    QTest::qWait(2500); // two more probes: the same radio, still there
    ::kill(pid_t(line.processId()), SIGTERM);
    EXPECT_EQ(finish(), CliTool::Failed);
    EXPECT_TRUE(QRegularExpression("^radio #1 failed after [0-9.]+ s: the radio is not a "
                                   "QELTA70\nradio: 1 radio, 1 failed\n$")
                    .match(out)
                    .hasMatch())
        << out.toStdString();
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("\tradio\t#1\tfailed: the radio is not a QELTA70\t"));
}

// A port that does not open is tried again at the probe rate and said once, not every second.
TEST_F(ProductionLineTest, APortThatDoesNotOpenIsSaidOnceAndTriedAgain) {
    startLine({}); // no radio: nothing at the link
    QString err;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            err += QString::fromUtf8(line.readAllStandardError());
            return err.contains("radio: the port does not open: ");
        },
        5000));
    QTest::qWait(2500); // two more tries
    ::kill(pid_t(line.processId()), SIGTERM);
    EXPECT_EQ(finish(), CliTool::Success);
    err += QString::fromUtf8(line.readAllStandardError());
    EXPECT_EQ(err.count("the port does not open"), 1) << err.toStdString();
    EXPECT_EQ(out, "radio: 0 radios, 0 failed\n");
    EXPECT_TRUE(logLines().isEmpty());
}

// A radio that misses exactly one probe after its write (its reply comes a byte short) and
// answers the next is the same radio: it is not taken as a new one and not written again.
TEST_F(ProductionLineTest, ARadioThatMissesOneProbeIsNotWrittenAgain) {
    const QString entryCode = "<- 54 4f 52 56 45 4e";
    const QString writeRequest = "<- 57";
    // How many requests one write makes, counted by the radio: entry codes, reads and writes.
    startRadio({"--baud", "0"});
    QString ignored;
    ASSERT_EQ(CliRun::program({"write", "--port", link, planFile}, ignored, ignored),
              CliTool::Success);
    ASSERT_TRUE(shows("<- 44 4f 4e 45", 1, true, 5000));
    const int writeRequests = int(radioLog.count(writeRequest));
    const int requests = int(radioLog.count("<- ")) - int(radioLog.count("<- 44 4f 4e 45"));
    ASSERT_GT(writeRequests, 0);
    sim.kill();
    sim.waitForFinished(5000);
    radioLog.clear();

    // The line's first probe is request 1, its write the next ones; the probe after the
    // write's first one is missed.
    startRadio({"--baud", "0", "--faulty-request", QString::number(requests + 3), "--short-reply"});
    startLine({});
    ASSERT_TRUE(shows("radio #1 OK")) << out.toStdString();
    // Three probes after the missed one (four entry codes more, were it written again).
    ASSERT_TRUE(shows(entryCode, 2 + 2 + 4, true)) << radioLog.toStdString();
    EXPECT_EQ(radioLog.count(writeRequest), writeRequests);
    ::kill(pid_t(line.processId()), SIGTERM);
    EXPECT_EQ(finish(), CliTool::Success);
    EXPECT_TRUE(QRegularExpression("^radio #1 OK [0-9.]+ s\nradio: 1 radio, 0 failed\n$")
                    .match(out)
                    .hasMatch())
        << out.toStdString();
}

// A log that takes no more (a full disk) is said once on standard error; the radios go on and
// the line exits with 1.
TEST_F(ProductionLineTest, ALogThatCannotBeWrittenIsSaidOnceAndFailsTheRun) {
    // The log already holds earlier lines; the disk has room for a few bytes more, and for the
    // ports' lock files, which are smaller than the log.
    const QByteArray earlier = QByteArray(150, '.') + "\n";
    {
        QFile file(logFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const qint64 LogRoom = earlier.size() + 10;
    startRadio({"--baud", "0", "--off-after", "1", "--on-after", "3000"});
    {
        const FileSizeLimit full(static_cast<rlim_t>(LogRoom)); // the line inherits it
        startLine({});
    }
    ASSERT_TRUE(shows("radio #2 OK")) << out.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    EXPECT_EQ(finish(), CliTool::Failed);
    const QString err = QString::fromUtf8(line.readAllStandardError());
    EXPECT_EQ(err.count("qelta70-cli: " + logFile + ": "), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("File too large")) << err.toStdString();
    EXPECT_TRUE(QRegularExpression("^radio #1 OK [0-9.]+ s\nradio #2 OK [0-9.]+ s\nradio: 2 "
                                   "radios, 0 failed\n$")
                    .match(out)
                    .hasMatch())
        << out.toStdString();
    EXPECT_LE(QFileInfo(logFile).size(), LogRoom);
    EXPECT_EQ(logLines().size(), 2); // the earlier line, and what fitted of the next
    EXPECT_EQ(logLines().value(0), QString::fromLatin1(earlier.trimmed()));
}

// Root running the production line with its log in a shared folder: a link another user put
// there, to a file of root's or to a name of that user's choosing, is never written through.
TEST(ProductionLineLog, AnotherUsersLinkInASharedFolderIsNeverAppendedTo) {
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to give a link to another user";
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    DataFile::Contents contents;
    contents.bandText = "400-470MHz";
    const QString plan = dir.filePath("plan.QL7");
    ASSERT_TRUE(DataFile::write(plan, contents, nullptr));
    const QString rootsFile = dir.filePath("roots-file");
    {
        QFile file(rootsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("root's\n");
    }
    for (const QString& target : {rootsFile, dir.filePath("chosen-by-them")}) {
        SCOPED_TRACE(target.toStdString());
        const QString log = shared + "/radios.log";
        QFile::remove(log);
        ASSERT_TRUE(QFile::link(target, log));
        ASSERT_TRUE(AsUser::give(log));
        // As a program of its own: a line that took the log would run on, waiting for radios.
        QProcess line;
        line.start(QStringLiteral(CLI_PROGRAM),
                   {"write", "--repeat", "--port", "/nonexistent/ttyUSB9", "--log", log, plan});
        const bool ended = line.waitForFinished(10'000);
        if (!ended) {
            line.kill();
            line.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the production line started with the log";
        EXPECT_EQ(line.exitCode(), CliTool::Failed);
        EXPECT_EQ(QString::fromUtf8(line.readAllStandardError()),
                  "qelta70-cli: " + log + ": " + log +
                      " is a link made by another user; it is not followed\n");
        EXPECT_TRUE(line.readAllStandardOutput().isEmpty());
    }
    QFile file(rootsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "root's\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("chosen-by-them")));
}

} // namespace

#include "SerialLockCleanup.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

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
            plan.channels.setTextMatrix(1, c, cells.at(c - 1));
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
    ::kill(pid_t(line.processId()), SIGINT);
    EXPECT_EQ(finish(), CliTool::Failed);
    EXPECT_TRUE(QRegularExpression("^radio #1 unfinished after [0-9.]+ s\nradio: 0 radios, 0 "
                                   "failed\n$")
                    .match(out)
                    .hasMatch())
        << out.toStdString();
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

} // namespace

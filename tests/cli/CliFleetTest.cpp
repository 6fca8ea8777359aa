/*
 * Runs the command-line tool against several simulated radios at once and checks that each port
 * gets its own result line, that a failing port leaves the others alone, and how a read, a verify
 * or an interrupted write ends. CliFleetTest starts the tool as a separate program and each radio
 * as its own simulator process behind a link, registering every link with a lock cleanup.
 * CliFleetInProcess runs the tool inside the test against RadioSimulator objects on the test's
 * thread, so the frames each radio received can be looked at. Usage and plan errors are expected
 * before any radio hears a frame.
 */
#include "CliRun.h"
#include "PlanText.h"
#include "RadioSimulator.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/DeviceLock.h"
#include "radio/MemoryImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Seven cells per channel, in the column order planWith fills, from RX frequency to option.
const QStringList Channel1 = {"435.02500", "D023I", "440.02500", "88.5", "Low", "12.5KHz", "Off"};
const QStringList Channel2 = {"146.52000", "None",  "146.52000", "None",
                              "High",      "25KHz", "Scramble"};
const QString NoAnswer = "no answer from the radio; check the cable and that it is on";

// A plan holding `cells` in channel `channel`.
DataFile::Contents planWith(int channel, const QStringList& cells) {
    // Only the band and one channel are set; every other channel stays as a default Contents holds
    // it.
    DataFile::Contents plan;
    plan.bandText = "400-470MHz";
    for (int c = ColRxFrequency; c <= ColOption; ++c)
        setCellText(plan.channels, channel, c, cells.at(c - 1));
    return plan;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives an empty array, so a file that was never made compares
    // unequal to any plan written with content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tool on several ports, as the separate program, against simulator programs, each on its
// own pseudo-terminal behind a link in a temporary folder named after the radio.
class CliFleetTest : public ::testing::Test {
protected:
    // Every simulator is killed and awaited here, so none holds its port when the members go; sims
    // is declared last, so it is destroyed before locks and dir.
    void TearDown() override {
        for (const auto& sim : sims) {
            sim->kill();
            sim->waitForFinished(5000);
        }
    }

    // Starts a simulated radio at the link `name`; returns the link's path.
    QString startRadio(const QString& name, const QStringList& arguments) {
        auto sim = std::make_unique<QProcess>();
        const QString link = dir.filePath(name);
        // The link is registered with the lock cleanup before its simulator starts.
        locks.addPort(link);
        sim->start(QStringLiteral(SIM_PROGRAM), QStringList{"--link", link} + arguments);
        // The case goes on only once the simulator has printed something, and shows its standard
        // error if nothing came within five seconds.
        EXPECT_TRUE(sim->waitForReadyRead(5000)) << sim->readAllStandardError().toStdString();
        sims.push_back(std::move(sim));
        return link;
    }

    QString writePlan(const char* name, const DataFile::Contents& plan) const {
        const QString file = dir.filePath(QLatin1String(name));
        // A failed write is flagged, but the path is returned all the same.
        EXPECT_TRUE(DataFile::write(file, plan, nullptr));
        return file;
    }

    // Runs the tool to its end; returns its exit code, with what it printed in out and err.
    int tool(const QStringList& arguments) { return CliRun::program(arguments, out, err, &locks); }

    QTemporaryDir dir;
    SerialLockCleanup locks; // after the programs have ended
    // Held through unique_ptr because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> sims;
    QString out;
    QString err;
};

TEST_F(CliFleetTest, AFailingPortDisturbsNoOtherAndEachGetsItsOwnResultLine) {
    const QString silent = startRadio("silent", {"--baud", "0", "--silent"});
    const QString other = startRadio("other", {"--baud", "0", "--model", "0x66"});
    const QString good = startRadio("good", {"--baud", "0"});
    const QString plan = writePlan("plan.QL7", planWith(80, Channel2));

    // The run fails as a whole because two ports fail, yet the good port is still written and
    // verified; out lists the ports in the order they were named.
    EXPECT_EQ(tool({"write", "--port", silent, "--port", other, "--port", good, "--verify", plan}),
              CliTool::Failed);
    EXPECT_EQ(out, "silent: " + NoAnswer +
                       "\n"
                       "other: the radio is not a QELTA70\n"
                       "good: OK\n");
    // Standard error is no terminal: one line per port as it finishes.
    const QStringList finished = err.split('\n', Qt::SkipEmptyParts);
    // Exactly one finishing line per port, naming it and ending in OK or failed followed by " in
    // "; their order is not checked, since each port finishes at its own pace.
    ASSERT_EQ(finished.size(), 3) << err.toStdString();
    for (const QString name : {"silent", "other", "good"})
        EXPECT_EQ(finished.filter(QRegularExpression("^" + name + " .*(OK|failed) in ")).size(), 1)
            << err.toStdString();

    // verify alone on the good port passes; adding the other port fails the run, and out shows
    // that port's reason after the good one's OK.
    EXPECT_EQ(tool({"verify", "--port", good, plan}), CliTool::Success) << out.toStdString();
    EXPECT_EQ(tool({"verify", "--port", good, "--port", other, plan}), CliTool::Failed);
    EXPECT_EQ(out, "good: OK\nother: the radio is not a QELTA70\n");
}

TEST_F(CliFleetTest, ReadMakesOneFilePerPortOnlyWhenItsReadSucceeded) {
    const QString first = startRadio("first", {"--baud", "0"});
    const QString second = startRadio("second", {"--baud", "0"});
    const QString planA = writePlan("a.QL7", planWith(1, Channel1));
    const QString planB = writePlan("b.QL7", planWith(2, Channel2));
    // Each radio gets its own plan, so the two files read back can be told apart.
    ASSERT_EQ(tool({"write", "--port", first, planA}), CliTool::Success) << err.toStdString();
    ASSERT_EQ(tool({"write", "--port", second, planB}), CliTool::Success) << err.toStdString();

    const QString folder = dir.filePath("read");
    // The output folder is checked first: the run fails before any port is read and names the
    // folder with the system's error text.
    EXPECT_EQ(tool({"read", "--port", first, "--port", second, "--output", folder}),
              CliTool::Failed); // no such folder: nothing is read
    EXPECT_EQ(err, "qelta70-cli: " + folder + ": No such file or directory\n");
    ASSERT_TRUE(QDir().mkdir(folder));

    EXPECT_EQ(tool({"read", "--port", first, "--port", second, "--output", folder}),
              CliTool::Success)
        << err.toStdString();
    // Each file is named after the last part of its port's link, plus .QL7.
    const QString fileA = folder + "/first.QL7";
    const QString fileB = folder + "/second.QL7";
    EXPECT_EQ(out, "first: OK into " + fileA + "\nsecond: OK into " + fileB + "\n");
    EXPECT_EQ(contentsOf(fileA), contentsOf(planA));
    EXPECT_EQ(contentsOf(fileB), contentsOf(planB));

    // The second radio switched off: its file is not made again, the first one's is.
    ASSERT_TRUE(QFile::remove(fileA) && QFile::remove(fileB));
    ::kill(pid_t(sims[1]->processId()), SIGUSR1);
    // The run fails because one port failed, yet the first port's file is made again and no file
    // appears for the second.
    EXPECT_EQ(tool({"read", "--port", first, "--port", second, "--output", folder}),
              CliTool::Failed);
    EXPECT_EQ(out, "first: OK into " + fileA + "\nsecond: " + NoAnswer + "\n");
    EXPECT_EQ(contentsOf(fileA), contentsOf(planA));
    EXPECT_FALSE(QFile::exists(fileB));
}

// Ctrl+C on several ports: the first lets the transfers in progress finish, the second stops
// them at once. Either way every port gets its line, every radio is told to leave programming
// mode and no lock file is left behind.
TEST_F(CliFleetTest, AnInterruptFinishesTheTransfersAndASecondStopsThemAtOnce) {
    // Paced at the line's speed a write takes seconds: time to interrupt it.
    const QStringList links = {startRadio("first", {"--paced", "--log"}),
                               startRadio("second", {"--paced", "--log"})};
    const QString plan = writePlan("plan.QL7", planWith(1, Channel1));
    // Text each radio's log must show at the end of every case, whether its transfer finished or
    // was stopped.
    const QString done = "<- 44 4f 4e 45";
    // Looks for the lock file named after the device number behind the link; with no lock folder
    // it reports none.
    const auto lockFileLeft = [](const QString& link) {
        struct stat device {};
        const QString folder = serialLockFolder();
        return !folder.isEmpty() && ::stat(QFile::encodeName(link).constData(), &device) == 0 &&
               QFile::exists(folder + "/" + DeviceLock::lockFileName(device.st_rdev));
    };
    const struct {
        int interrupts;
        int exitCode;
        QString out;
    } cases[] = {
        {1, CliTool::Success, "first: OK\nsecond: OK\n"},
        {2, CliTool::Failed, "first: unfinished\nsecond: unfinished\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interrupts);
        // Fresh per case; each poll appends to it, so text read in an earlier poll still counts.
        QStringList radioLogs(2);
        const auto radiosShow = [&](const QString& text) {
            // Polls both simulators' standard error for up to 30 s until both logs contain the
            // text.
            return QTest::qWaitFor(
                [&] {
                    for (int i = 0; i < 2; ++i)
                        radioLogs[i] += QString::fromUtf8(sims[size_t(i)]->readAllStandardError());
                    return radioLogs[0].contains(text) && radioLogs[1].contains(text);
                },
                30000);
        };
        QProcess cli;
        cli.start(QStringLiteral(CLI_PROGRAM),
                  {"write", "--port", links[0], "--port", links[1], plan});
        ASSERT_TRUE(radiosShow("<- 57")); // both writes are in progress
        for (const QString& link : links) {
            // Held lock files are checked only where a lock folder exists.
            if (!serialLockFolder().isEmpty()) {
                EXPECT_TRUE(lockFileLeft(link)); // held while it is written
            }
        }
        ::kill(pid_t(cli.processId()), SIGINT);
        // The second interrupt waits until the tool has said it is stopping, so the two are not
        // merged into one pending signal and the first has been handled.
        if (c.interrupts == 2) {
            QString said;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    said += QString::fromUtf8(cli.readAllStandardError());
                    return said.contains("stopping");
                },
                5000));
            ::kill(pid_t(cli.processId()), SIGINT);
        }
        ASSERT_TRUE(cli.waitForFinished(30000));
        // A normal exit shows the tool handled the interrupts itself and returned its code instead
        // of being ended by the signal.
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), c.exitCode);
        EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()), c.out);
        // Even when stopped at once, both radios must log the closing text.
        EXPECT_TRUE(radiosShow(done)) << radioLogs.join("\n").toStdString();
        for (const QString& link : links)
            EXPECT_FALSE(lockFileLeft(link)) << link.toStdString();
    }
}

// The tool in this process against simulated radios on this thread, which keeps serving them
// while the ports' threads work.
class CliFleetInProcess : public ::testing::Test {
protected:
    // A radio that fails to start ends the case before any run.
    void SetUp() override {
        for (RadioSimulator& radio : radios) {
            QString error;
            ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        }
    }

    int run(const QStringList& arguments) { return CliRun::inProcess(arguments, out, err); }

    // devicePath() begins with /dev/, five characters, so mid(5) leaves the name the tool prints
    // for the port.
    QString name(int radio) const { return radios[radio].devicePath().mid(5); } // "pts/N"

    RadioSimulator radios[2];
    QTemporaryDir dir;
    QString out;
    QString err;
};

TEST_F(CliFleetInProcess, APlanTheRadioCannotHoldIsRefusedOnceAndNoPortHearsAnything) {
    DataFile::Contents bad = planWith(1, Channel1);
    // A frequency with six decimals in channel 07 makes the plan one the radio cannot store.
    setCellText(bad.channels, 7, ColRxFrequency, "435.025001");
    const QString file = dir.filePath("bad.QL7");
    ASSERT_TRUE(DataFile::write(file, bad, nullptr));
    EXPECT_EQ(
        run({"write", "--port", radios[0].devicePath(), "--port", radios[1].devicePath(), file}),
        CliTool::Failed);
    // The plan is checked once before any port opens, so one message stands for both ports and out
    // holds no port line.
    EXPECT_EQ(err,
              "qelta70-cli: " + file +
                  ": channel 07, RX Frequency: \"435.025001\" is nothing the radio can store\n");
    EXPECT_TRUE(out.isEmpty());
    QTest::qWait(50); // anything sent would have reached the radios by now
    EXPECT_TRUE(radios[0].receivedFrames().isEmpty());
    EXPECT_TRUE(radios[1].receivedFrames().isEmpty());
}

TEST_F(CliFleetInProcess, VerifyNamesTheFirstDifferencesOfEachPortOnItsLine) {
    const DataFile::Contents plan = planWith(2, Channel2);
    const QString file = dir.filePath("plan.QL7");
    ASSERT_TRUE(DataFile::write(file, plan, nullptr));
    // Both radios start holding channel 2 exactly as the plan has it.
    for (RadioSimulator& radio : radios)
        radio.memory().replace(*MemoryImage::channelAddress(2), MemoryImage::RecordSize,
                               MemoryImage::channelRecord(channelOf(Channel2)));
    QStringList changed = Channel2;
    // Index 4 is the TX power cell: radio 1's channel 2 then says Low where the plan says High.
    changed[4] = "Low";
    radios[1].memory().replace(*MemoryImage::channelAddress(2), MemoryImage::RecordSize,
                               MemoryImage::channelRecord(channelOf(changed)));
    // Channels 10 to 13 hold Channel1 only in radio 1, while the plan leaves them at their
    // defaults.
    for (int c = 0; c < 4; ++c) // four channels more in the radio than in the plan
        radios[1].memory().replace(*MemoryImage::channelAddress(10 + c), MemoryImage::RecordSize,
                                   MemoryImage::channelRecord(channelOf(Channel1)));

    EXPECT_EQ(
        run({"verify", "--port", radios[0].devicePath(), "--port", radios[1].devicePath(), file}),
        CliTool::Failed)
        << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    // Radio 0 holds the plan, so its line is a bare OK.
    EXPECT_EQ(lines[0], name(0) + ": OK");
    EXPECT_TRUE(lines[1].startsWith(name(1) + ": the radio does not hold the plan: channel 02 TX "
                                              "Power: radio \"Low\", file \"High\"; channel 10 "))
        << lines[1].toStdString();
    // Only the first differences are spelled out; the rest are counted at the end of the line.
    EXPECT_TRUE(lines[1].endsWith("; and 26 more")) << lines[1].toStdString();
}

TEST_F(CliFleetInProcess, OneDeviceNamedTwiceIsAUsageErrorBeforeAnythingIsRead) {
    const QString device = radios[0].devicePath();
    const QString link = dir.filePath("radio");
    ASSERT_TRUE(QFile::link(device, link));
    // Two links of one name in two folders, to two devices: their files would collide.
    ASSERT_TRUE(QDir(dir.path()).mkdir("a") && QDir(dir.path()).mkdir("b"));
    // Both links are named radio; read would make one radio.QL7 for two devices, as the fourth
    // case expects.
    ASSERT_TRUE(QFile::link(device, dir.filePath("a/radio")));
    ASSERT_TRUE(QFile::link(radios[1].devicePath(), dir.filePath("b/radio")));
    const QString missing = dir.filePath("missing.QL7"); // never looked at
    const struct {
        QStringList arguments;
        QString problem;
    } cases[] = {
        {{"write", "--port", device, "--port", device, missing},
         "the port " + device + " is named twice"},
        {{"verify", "--port", device, "--port", radios[1].devicePath(), "--port", link, missing},
         device + " and " + link + " are the same device"},
        {{"write", "--port", link, "--port", device, "--repeat", missing},
         link + " and " + device + " are the same device"},
        {{"read", "--port", dir.filePath("a/radio"), "--port", dir.filePath("b/radio"), "--output",
          dir.path()},
         "two ports would be read into " + dir.filePath("radio.QL7")},
        {{"write", "--port", device, "--log", dir.filePath("log"), missing},
         "write takes --port PORT... [--init] [--verify] [--repeat [--log LOG]] FILE.QL7"},
    };
    // Every case is refused as a usage error with the help hint and prints nothing to out; the
    // plan file does not exist, so no case got as far as reading it.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), CliTool::UsageError) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(err, "qelta70-cli: " + c.problem + " (see qelta70-cli --help)\n");
        EXPECT_TRUE(out.isEmpty());
    }
    // The log named in the last case was never made.
    EXPECT_FALSE(QFile::exists(dir.filePath("log")));
    QTest::qWait(50);
    // Neither radio received a frame from any of the refused runs.
    EXPECT_TRUE(radios[0].receivedFrames().isEmpty());
    EXPECT_TRUE(radios[1].receivedFrames().isEmpty());
}

} // namespace

#include "AsUser.h"
#include "CliRun.h"
#include "RadioSimulator.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/MemoryImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList Channel1 = {"435.02500", "D023I", "440.02500", "88.5", "Low", "12.5KHz", "Off"};
const QStringList Channel2 = {"146.52000", "None",  "146.52000", "None",
                              "High",      "25KHz", "Scramble"};

// The tool's radio commands against the simulated radio on a pseudo-terminal, in this process.
class CliRadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString();
        store(1, Channel1);
        store(2, Channel2);
    }

    void store(int channel, const QStringList& cells) {
        radio.memory().replace(*MemoryImage::channelAddress(channel), MemoryImage::RecordSize,
                               MemoryImage::ChannelRecord(ChannelRow(cells)));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    int run(const QStringList& arguments) { return CliRun::inProcess(arguments, out, err); }

    // A plan file holding channels 1 and 2 as the radio does.
    QString planFile() const {
        DataFile::Contents plan;
        plan.bandText = "400-470MHz";
        for (int c = ColRxFrequency; c <= ColOption; ++c) {
            plan.channels.setTextMatrix(1, c, Channel1.at(c - 1));
            plan.channels.setTextMatrix(2, c, Channel2.at(c - 1));
        }
        EXPECT_TRUE(DataFile::write(path("plan.QL7"), plan, nullptr));
        return path("plan.QL7");
    }

    RadioSimulator radio;
    QTemporaryDir dir;
    QString out;
    QString err;
};

TEST_F(CliRadioTest, ReadWritesThePlanTheRadioHolds) {
    ASSERT_EQ(run({"read", "--port", radio.devicePath(), "--output", path("read.QL7")}),
              CliTool::Success)
        << err.toStdString();
    EXPECT_EQ(out, "read 80 channels of band 400-470MHz into " + path("read.QL7") + "\n");
    QFile read(path("read.QL7"));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    QFile expected(planFile());
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), expected.readAll());
    // The radio takes in what was sent once this thread's event loop runs again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return radio.receivedFrames().endsWith("DONE"); }, 1000));
}

TEST_F(CliRadioTest, VerifyAgreesThenNamesEachDifference) {
    const QString plan = planFile();
    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), plan}), CliTool::Success);
    EXPECT_EQ(out, "the radio holds the plan of " + plan + "\n");

    // One byte of the radio's memory: channel 2's power and width flags.
    QStringList changed = Channel2;
    changed[4] = "Low";
    store(2, changed);
    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), plan}), CliTool::Differs);
    EXPECT_EQ(out, "channel 02 TX Power: radio \"Low\", file \"High\"\n");
}

TEST_F(CliRadioTest, ARadioThatCannotBeReachedIsOneLineOnStandardError) {
    radio.faults().silent = true;
    EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", path("x.QL7")}),
              CliTool::Failed);
    EXPECT_EQ(err, "qelta70-cli: " + radio.devicePath() +
                       ": no answer from the radio; check the cable and that it is on\n");
    EXPECT_FALSE(QFile::exists(path("x.QL7")));

    EXPECT_EQ(run({"verify", "--port", "/nonexistent/ttyUSB9", planFile()}), CliTool::Trouble);
    EXPECT_TRUE(err.startsWith("qelta70-cli: /nonexistent/ttyUSB9: ")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);

    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), path("missing.QL7")}), CliTool::Trouble);
    EXPECT_EQ(err, "qelta70-cli: " + path("missing.QL7") + ": no such file\n");
    EXPECT_EQ(run({"read", "--output", path("x.QL7")}), CliTool::UsageError);
}

TEST_F(CliRadioTest, ReadRefusesAnOutputItCannotWriteBeforeItTalksToTheRadio) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct {
        QString output;
        QString reason;
    } cases[] = {
        {path("no-such-folder/x.QL7"), "No such file or directory"},
        {path("folder"), "Is a directory"},
        {path("plan.QL7/x.QL7"), "Not a directory"},
    };
    planFile();
    for (const auto& c : cases) {
        EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", c.output}),
                  CliTool::Failed)
            << c.output.toStdString();
        EXPECT_EQ(err, "qelta70-cli: " + c.output + ": " + c.reason + "\n");
    }
    QTest::qWait(50); // anything sent would have reached the radio by now
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

// An administrator reading a radio into a shared folder: another user's link there is not
// followed, and that is said before the radio is read, not after.
TEST_F(CliRadioTest, ReadRefusesAnotherUsersLinkBeforeItTalksToTheRadio) {
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to give a link to another user";
    const QString shared = path("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = planFile();
    const QString output = shared + "/read.QL7";
    ASSERT_TRUE(QFile::link(victim, output));
    ASSERT_TRUE(AsUser::give(output));
    QFile before(victim);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray planBytes = before.readAll();

    EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", output}), CliTool::Failed);
    EXPECT_EQ(err, "qelta70-cli: " + output + ": " + output +
                       " is a link made by another user; it is not followed\n");
    QTest::qWait(50); // anything sent would have reached the radio by now
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    QFile after(victim);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), planBytes);
}

TEST_F(CliRadioTest, ABareNameOfAFileHereIsThatFile) {
    // A link to the radio, made in the current folder.
    ASSERT_TRUE(QFile::link(radio.devicePath(), path("simlink")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const int status = run({"read", "--port", "simlink", "--output", path("read.QL7")});
    QDir::setCurrent(before);
    EXPECT_EQ(status, CliTool::Success) << err.toStdString();
    EXPECT_TRUE(QFile::exists(path("read.QL7")));
}

TEST_F(CliRadioTest, APlanThatCannotBeReadIsReportedWithTheReason) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.QL7"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.QL7")).constData(), 0600), 0);
    const struct {
        QString plan;
        QString reason;
    } cases[] = {
        {path("folder.QL7"), "Is a directory"},
        {path("fifo.QL7"), "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({"verify", "--port", radio.devicePath(), c.plan}), CliTool::Trouble);
        EXPECT_EQ(err, "qelta70-cli: " + c.plan + ": " + c.reason + "\n");
        EXPECT_EQ(run({"write", "--port", radio.devicePath(), c.plan}), CliTool::Failed);
        EXPECT_EQ(err, "qelta70-cli: " + c.plan + ": " + c.reason + "\n");
        EXPECT_EQ(run({"export", c.plan, path("out.csv")}), CliTool::Failed);
        EXPECT_EQ(err, "qelta70-cli: " + c.plan + ": " + c.reason + "\n");
    }
    // A file no one may read: the system's reason (root reads it all the same).
    const QString locked = planFile();
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    if (::geteuid() != 0) {
        EXPECT_EQ(run({"verify", "--port", radio.devicePath(), locked}), CliTool::Trouble);
        EXPECT_EQ(err, "qelta70-cli: " + locked + ": Permission denied\n");
    }
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

TEST_F(CliRadioTest, WriteChecksEveryChannelFirstThenWritesWhatVerifyFinds) {
    // A plan with a frequency the radio cannot store sends nothing.
    DataFile::Contents bad;
    bad.bandText = "400-470MHz";
    bad.channels.setTextMatrix(7, ColRxFrequency, "435.025001");
    ASSERT_TRUE(DataFile::write(path("bad.QL7"), bad, nullptr));
    EXPECT_EQ(run({"write", "--port", radio.devicePath(), path("bad.QL7")}), CliTool::Failed);
    EXPECT_EQ(err,
              "qelta70-cli: " + path("bad.QL7") +
                  ": channel 07, RX Frequency: \"435.025001\" is nothing the radio can store\n");
    EXPECT_TRUE(radio.receivedFrames().isEmpty());

    // A good plan goes in, with the design alignment values when initialising.
    radio.memory().fill(char(0xFF));
    const QString plan = planFile();
    ASSERT_EQ(run({"write", "--port", radio.devicePath(), "--init", plan}), CliTool::Success)
        << err.toStdString();
    EXPECT_EQ(out, "initialised " + plan + " into the radio on " + radio.devicePath() + "\n");
    EXPECT_EQ(radio.memory().mid(0xA0E0, 16),
              QByteArray::fromHex("C8776EFF28FFFFF0DCD2BEB4AAA02300"));
    EXPECT_EQ(radio.memory().mid(0xA0F0, 6), QByteArray::fromHex("320050002800"));
    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), plan}), CliTool::Success)
        << out.toStdString();
}

TEST_F(CliRadioTest, WriteWithVerifyReadsTheRadioBackAndSaysItHoldsThePlan) {
    radio.memory().fill(char(0xFF));
    const QString plan = planFile();
    radio.clearReceivedFrames();
    ASSERT_EQ(run({"write", "--port", radio.devicePath(), "--verify", plan}), CliTool::Success)
        << err.toStdString();
    EXPECT_EQ(out, "wrote " + plan + " into the radio on " + radio.devicePath() +
                       "\nthe radio holds the plan of " + plan + "\n");
    // Two sessions: the write and the read that checks it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return radio.receivedFrames().count("DONE") == 2; }, 1000));
    EXPECT_EQ(radio.receivedFrames().count("TORVEN"), 2);
}

// A used row may come from a file or a CSV with only its frequencies: the radio gives it back
// with its tones, power, width and option filled in, and that is the plan it was given.
TEST_F(CliRadioTest, ARowWithEmptyCellsIsHeldAsWrittenButADifferentFrequencyIsNot) {
    DataFile::Contents plan;
    plan.bandText = "400-470MHz";
    plan.channels.setTextMatrix(3, ColRxFrequency, "446.00625");
    plan.channels.setTextMatrix(3, ColTxFrequency, "446.00625");
    ASSERT_TRUE(DataFile::write(path("sparse.QL7"), plan, nullptr));
    ASSERT_EQ(run({"write", "--port", radio.devicePath(), "--verify", path("sparse.QL7")}),
              CliTool::Success)
        << out.toStdString() << err.toStdString();

    plan.channels.setTextMatrix(3, ColTxFrequency, "446.01250");
    ASSERT_TRUE(DataFile::write(path("sparse.QL7"), plan, nullptr));
    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), path("sparse.QL7")}), CliTool::Differs);
    EXPECT_EQ(out, "channel 03 TX Frequency: radio \"446.00625\", file \"446.01250\"\n");
}

// Both as the separate programs they are: the simulator and the tool. The simulator keeps its
// memory in an image file between runs.
class CliWithSimulatorProgram : public ::testing::Test {
protected:
    void TearDown() override { stopSimulator(); }

    void startSimulator() {
        locks.addPort(link());
        sim.start(QStringLiteral(SIM_PROGRAM),
                  {"--link", link(), "--image", dir.filePath("image")});
        ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
    }
    void stopSimulator() { // it saves its image as it ends
        if (sim.state() == QProcess::NotRunning)
            return;
        sim.terminate();
        sim.waitForFinished(5000);
    }

    // Runs the tool; returns its exit code, with what it printed in out and err.
    int tool(const QStringList& arguments) { return CliRun::program(arguments, out, err, &locks); }

    QString link() const { return dir.filePath("radio"); }

    QTemporaryDir dir;
    SerialLockCleanup locks; // after the programs have ended
    QProcess sim;
    QString out;
    QString err;
};

TEST_F(CliWithSimulatorProgram, WriteVerifyAndReadBackThenFindAChangedByte) {
    DataFile::Contents plan;
    plan.bandText = "400-470MHz";
    for (int c = ColRxFrequency; c <= ColOption; ++c) {
        plan.channels.setTextMatrix(1, c, Channel1.at(c - 1));
        plan.channels.setTextMatrix(80, c, Channel2.at(c - 1));
    }
    plan.features.setIndex(Feature::Squelch, 5);
    const QString file = dir.filePath("plan.QL7");
    ASSERT_TRUE(DataFile::write(file, plan, nullptr));

    startSimulator();
    EXPECT_EQ(tool({"write", "--port", link(), file}), CliTool::Success) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()); // no bar: standard error is no terminal
    EXPECT_EQ(tool({"verify", "--port", link(), file}), CliTool::Success) << out.toStdString();
    const QString back = dir.filePath("back.QL7");
    EXPECT_EQ(tool({"read", "--port", link(), "--output", back}), CliTool::Success);
    QFile written(file), read(back);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), written.readAll());

    stopSimulator();
    QFile image(dir.filePath("image"));
    ASSERT_TRUE(image.open(QIODevice::ReadWrite));
    QByteArray memory = image.readAll();
    memory[*MemoryImage::channelAddress(80) + 1] =
        char(memory[*MemoryImage::channelAddress(80) + 1] ^ 0x01);
    image.seek(0);
    image.write(memory);
    image.close();
    startSimulator();
    EXPECT_EQ(tool({"verify", "--port", link(), file}), CliTool::Differs);
    EXPECT_TRUE(out.startsWith("channel 80 RX Frequency: radio \"")) << out.toStdString();
    EXPECT_EQ(out.count('\n'), 1) << out.toStdString();
}

} // namespace

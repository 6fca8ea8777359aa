#include "AsUser.h"
#include "CliRun.h"
#include "PlanText.h"
#include "RadioSimulator.h"
#include "TempSettings.h"
#include "base/StartupSettings.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/AlignFields.h"
#include "radio/MemoryImage.h"
#include "radio/WriteOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
                               MemoryImage::channelRecord(channelOf(cells)));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    int run(const QStringList& arguments) { return CliRun::inProcess(arguments, out, err); }

    // A plan file holding channels 1 and 2 as the radio does.
    QString planFile() const {
        DataFile::Contents plan;
        plan.bandText = "400-470MHz";
        for (int c = ColRxFrequency; c <= ColOption; ++c) {
            setCellText(plan.channels, 1, c, Channel1.at(c - 1));
            setCellText(plan.channels, 2, c, Channel2.at(c - 1));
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
    // Another user's link in a world-writable sticky folder, which the save would not follow.
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(path("shared/target.QL7"), path("shared/theirs.QL7")));
    const bool theirs = AsUser::canSwitch() && AsUser::give(path("shared/theirs.QL7"));
    const struct {
        QString output;
        QString reason;
    } cases[] = {
        {path("no-such-folder/x.QL7"), "No such file or directory"},
        {path("plan.QL7/x.QL7"), "Not a directory"},
        {path("shared/theirs.QL7"),
         theirs ? path("shared/theirs.QL7") + " is a link made by another user; it is not followed"
                : QString()},
    };
    planFile();
    for (const auto& c : cases) {
        if (c.reason.isEmpty())
            continue; // no other user to own the link
        EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", c.output}),
                  CliTool::Failed)
            << c.output.toStdString();
        EXPECT_EQ(err, "qelta70-cli: " + c.output + ": " + c.reason + "\n");
    }
    QTest::qWait(50); // anything sent would have reached the radio by now
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_FALSE(QFile::exists(path("shared/target.QL7")));
}

// A folder as the output of one port gets the port's file, named by its device, as with
// several ports.
TEST_F(CliRadioTest, ReadIntoAFolderNamesTheFileByTheDevice) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString file =
        path("folder") + "/" + radio.devicePath().mid(5).replace('/', '_') + ".QL7";
    EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", path("folder")}),
              CliTool::Success)
        << err.toStdString();
    EXPECT_EQ(out, radio.devicePath().mid(5) + ": OK into " + file + "\n");
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    QFile expected(planFile());
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), expected.readAll());
}

// A reply that came but is not the one asked for is not reported as silence.
TEST_F(CliRadioTest, ARefusalOrAReplyNotUnderstoodIsSaidAsSuch) {
    const QString refused = "the radio refused the request";
    const QString garbled = "the radio's reply was not understood";
    const struct {
        const char* what;
        int faultyRequest; // 0: every request
        bool badAck;
        bool shortReply;
        QString reason;
    } cases[] = {
        {"NAK to every entry code", 0, true, false, refused},
        // request 2 is the capacity probe, which takes any first byte
        {"NAK to the first channel's read", 3, true, false, refused},
        {"the first channel's reply a byte short", 3, false, true, garbled},
    };
    for (const auto& c : cases) {
        QString error;
        ASSERT_TRUE(radio.start(&error)) << error.toStdString(); // counts requests from 1
        radio.faults() = {};
        radio.faults().faultyRequest = c.faultyRequest;
        radio.faults().badAck = c.badAck;
        radio.faults().shortReply = c.shortReply;
        EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", path("x.QL7")}),
                  CliTool::Failed)
            << c.what;
        EXPECT_EQ(err, "qelta70-cli: " + radio.devicePath() + ": " + c.reason + "\n") << c.what;
    }
    EXPECT_FALSE(QFile::exists(path("x.QL7")));
}

// Without a settings file the tool writes what the program writes after its first start,
// which stores the default settings; it makes no folder and writes no file for them.
TEST(CliProgram, WithoutASettingsFileTheBandBlockIsTheProgramsFirstStartOne) {
    QTemporaryDir dir;
    const QString tool = dir.filePath("bin/qelta70-cli");
    ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CLI_PROGRAM), tool));
    DataFile::Contents plan;
    plan.bandText = "400-470MHz";
    for (int c = ColRxFrequency; c <= ColOption; ++c)
        setCellText(plan.channels, 1, c, Channel1.at(c - 1));
    const QString file = dir.filePath("plan.QL7");
    ASSERT_TRUE(DataFile::write(file, plan, nullptr));

    RadioSimulator radio;
    QString error;
    ASSERT_TRUE(radio.start(&error)) << error.toStdString();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    environment.insert("HOME", dir.filePath("home"));
    process.setProcessEnvironment(environment);
    process.start(tool, {"write", "--port", radio.devicePath(), file});
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(process.exitCode(), CliTool::Success) << process.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("config")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("home")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bin/QELTA70.ini")));

    // The program's first start stores the defaults, then its write takes the model code.
    TempSettings programs;
    SettingsFile settings(programs.path());
    StartupSettings started;
    ASSERT_TRUE(readStartupSettings(settings, &started, &error)) << error.toStdString();
    const auto requests = WriteOperation::requests(WriteOperation::sourceOf(
        plan.channels, plan.features, plan.bandText, settings, WriteOperation::Mode::Write,
        AlignFields::designValues(), QDate::currentDate()));
    const auto* frames = std::get_if<QList<WriteOperation::Request>>(&requests);
    ASSERT_TRUE(frames);
    QByteArray bandBlock;
    for (const WriteOperation::Request& r : *frames) {
        const int address = (uint8_t(r.frame.at(2)) << 8) | uint8_t(r.frame.at(3));
        if (r.frame.at(0) == 'W' && address == MemoryImage::BandBlockAddress)
            bandBlock = r.frame.mid(4);
    }
    ASSERT_FALSE(bandBlock.isEmpty());
    EXPECT_EQ(radio.memory().mid(MemoryImage::BandBlockAddress, bandBlock.size()), bandBlock);
    EXPECT_EQ(bandBlock.back(), 'V');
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
    setCellText(bad.channels, 7, ColRxFrequency, "435.025001");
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
    setCellText(plan.channels, 3, ColRxFrequency, "446.00625");
    setCellText(plan.channels, 3, ColTxFrequency, "446.00625");
    ASSERT_TRUE(DataFile::write(path("sparse.QL7"), plan, nullptr));
    ASSERT_EQ(run({"write", "--port", radio.devicePath(), "--verify", path("sparse.QL7")}),
              CliTool::Success)
        << out.toStdString() << err.toStdString();

    setCellText(plan.channels, 3, ColTxFrequency, "446.01250");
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
        setCellText(plan.channels, 1, c, Channel1.at(c - 1));
        setCellText(plan.channels, 80, c, Channel2.at(c - 1));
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

#include "RadioSimulator.h"
#include "cli/CliTool.h"
#include "datafile/DataFile.h"
#include "radio/MemoryImage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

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
                               MemoryImage::ChannelRecord(cells));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    int run(const QStringList& arguments) {
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        return CliTool::run(QStringList{"qelta70-cli"} + arguments, outStream, errStream);
    }

    // A plan file holding channels 1 and 2 as the radio does.
    QString planFile() const {
        DataFile::Contents plan;
        plan.bandText = "400-470MHz";
        for (int c = ColRxFrequency; c <= ColOption; ++c) {
            plan.channels.setTextMatrix(1, c, Channel1.at(c - 1));
            plan.channels.setTextMatrix(2, c, Channel2.at(c - 1));
        }
        EXPECT_EQ(DataFile::write(path("plan.QL7"), plan), QString());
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
    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), plan}), CliTool::Failed);
    EXPECT_EQ(out, "channel 02 TX Power: radio \"Low\", file \"High\"\n");
}

TEST_F(CliRadioTest, ARadioThatCannotBeReachedIsOneLineOnStandardError) {
    radio.faults().silent = true;
    EXPECT_EQ(run({"read", "--port", radio.devicePath(), "--output", path("x.QL7")}),
              CliTool::Failed);
    EXPECT_EQ(err, "qelta70-cli: " + radio.devicePath() +
                       ": no answer from the radio; check the cable and that it is on\n");
    EXPECT_FALSE(QFile::exists(path("x.QL7")));

    EXPECT_EQ(run({"verify", "--port", "/nonexistent/ttyUSB9", planFile()}), CliTool::Failed);
    EXPECT_TRUE(err.startsWith("qelta70-cli: /nonexistent/ttyUSB9: ")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);

    EXPECT_EQ(run({"verify", "--port", radio.devicePath(), path("missing.QL7")}), CliTool::Failed);
    EXPECT_EQ(err, "qelta70-cli: " + path("missing.QL7") + ": no such file\n");
    EXPECT_EQ(run({"read", "--output", path("x.QL7")}), CliTool::UsageError);
}

// Both as the separate programs they are: the simulator and the tool.
TEST(CliProgramWithSimulator, ReadsAndVerifiesTheSimulatorProgram) {
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    QProcess sim;
    sim.start(QStringLiteral(SIM_PROGRAM), {"--link", link, "--channels", "16"});
    ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();

    QProcess tool;
    tool.start(QStringLiteral(CLI_PROGRAM),
               {"read", "--port", link, "--output", dir.filePath("p.QL7")});
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), CliTool::Success) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(tool.readAllStandardError().isEmpty()); // no bar: standard error is no terminal
    EXPECT_EQ(DataFile::read(dir.filePath("p.QL7")).status, DataFile::ReadStatus::Ok);

    tool.start(QStringLiteral(CLI_PROGRAM), {"verify", "--port", link, dir.filePath("p.QL7")});
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), CliTool::Success) << tool.readAllStandardOutput().toStdString();
    sim.kill();
    sim.waitForFinished(5000);
}

} // namespace

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The program as the system starts and ends it: a portable copy in a folder of its own, with
// its settings and data there, on the offscreen platform.
class ProgramEndingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath("qelta70");
        ASSERT_TRUE(QFile::copy(QStringLiteral(APP_PROGRAM), program));
        QFile settings(dir.filePath("QELTA70.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        process.setProcessEnvironment(env);
    }

    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QTemporaryDir dir;
    QString program;
    QProcess process;
};

// A logout or Ctrl+C while the splash still shows ends the program instead of leaving it to
// open its window afterwards.
TEST_F(ProgramEndingTest, ASignalWhileItStartsEndsIt) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted(5000));
        QThread::msleep(800); // within the two seconds of the splash
        ASSERT_EQ(::kill(pid_t(process.processId()), number), 0);
        EXPECT_TRUE(process.waitForFinished(10000)) << "still running after the signal";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

} // namespace

// A serial port is held exclusively: by the device itself, against a second port of this
// program and against another program, without disturbing the transfer that runs; a lock left
// by a process that is gone never blocks the device.
#include "AsUser.h"
#include "PseudoTerminal.h"
#include "SimulatedRadio.h"
#include "radio/DeviceLock.h"
#include "radio/Frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class PortLockTest : public SimulatedRadio {
protected:
    // A second name of the radio's device, as /dev/serial/by-id gives one.
    QString otherName() {
        const QString name = dir.filePath("usb-Cable_Serial-if00-port0");
        EXPECT_TRUE(QFile::link(radio.devicePath(), name));
        return name;
    }

    dev_t deviceNumber() const {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(radio.devicePath()).constData(), &info), 0);
        return info.st_rdev;
    }

    QTemporaryDir dir;
};

// The number of a process that has ended.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void expectInUse(const PortOpenError& error, const QString& device) {
    EXPECT_EQ(error.problem, PortProblem::InUse);
    const QString text = describe(error);
    EXPECT_TRUE(text.startsWith(device + ": The device is in use")) << text.toStdString();
    for (const char* advice : {"usermod", "group", "ermission"})
        EXPECT_FALSE(text.contains(advice)) << text.toStdString();
}

// The transfer runs on; a second port of this program and the tool, as a program of its own,
// are refused, under the device's own name and under another name of it.
TEST_F(PortLockTest, ASecondOpenerIsRefusedAndTheRunningTransferGoesOn) {
    pace(ReplyPacing::ByteByByte);
    const QString alias = otherName();
    QProcess tool;
    tool.start(QStringLiteral(CLI_PROGRAM),
               {"read", "--port", alias, "--output", dir.filePath("read.QL7")});
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    bool triedHere = false;
    for (int channel = 0; channel < 400; ++channel) {
        const RadioLink::Reply reply =
            link->request(Frames::readRequest(10, quint16(0x0000 + 16 * (channel % 80))), 11);
        ASSERT_EQ(reply.status, LinkStatus::Ok) << "request " << channel;
        if (channel == 3) {
            for (const QString& name : {radio.devicePath(), alias}) {
                PortOpenError error;
                EXPECT_EQ(openSerialPort(name, &error), nullptr) << name.toStdString();
                expectInUse(error, name);
                // This process's lock file says who holds the device.
                if (!serialLockFolder().isEmpty()) {
                    EXPECT_EQ(error.holder.pid, ::getpid());
                }
            }
            triedHere = true;
        }
        if (triedHere && tool.state() == QProcess::NotRunning)
            break;
    }
    ASSERT_TRUE(tool.state() == QProcess::NotRunning || tool.waitForFinished(10'000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(said.contains(alias + ": The device is in use by another program"))
        << said.toStdString();
    if (!serialLockFolder().isEmpty()) {
        EXPECT_TRUE(said.contains(QStringLiteral("process %1").arg(::getpid())))
            << said.toStdString();
    }
    EXPECT_FALSE(said.contains("usermod")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("read.QL7")));
    EXPECT_TRUE(link->endCommand());
    EXPECT_FALSE(port->lost());
}

TEST_F(PortLockTest, ClosingThePortFreesTheDeviceAndRemovesItsLockFile) {
    const QString lockFile =
        serialLockFolder().isEmpty()
            ? QString()
            : QDir(serialLockFolder()).filePath(DeviceLock::lockFileName(deviceNumber()));
    if (!lockFile.isEmpty()) {
        EXPECT_TRUE(QFile::exists(lockFile));
    }
    link.reset();
    port.reset();
    if (!lockFile.isEmpty()) {
        EXPECT_FALSE(QFile::exists(lockFile));
    }
    PortOpenError error;
    auto again = openSerialPort(otherName(), &error);
    EXPECT_TRUE(again) << describe(error).toStdString();
}

// A lock file left by a process that is gone is replaced, so a killed copy never blocks the
// device; the advisory lock went with the process.
TEST_F(PortLockTest, ALockFileOfAProcessThatIsGoneDoesNotBlock) {
    const QString folder = serialLockFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "no writable lock folder";
    link.reset();
    port.reset();
    const pid_t child = goneProcess();
    ASSERT_GT(child, 0);
    const QString lockFile = QDir(folder).filePath(DeviceLock::lockFileName(deviceNumber()));
    QFile stale(lockFile);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(child).rightJustified(10, ' ') + '\n');
    stale.close();
    PortOpenError error;
    auto opened = openSerialPort(radio.devicePath(), &error);
    ASSERT_TRUE(opened) << describe(error).toStdString();
    ASSERT_TRUE(stale.open(QIODevice::ReadOnly));
    EXPECT_EQ(stale.readAll().trimmed().toLong(), ::getpid());
}

// The lock by itself, on a folder of the test's own: what a lock file already there means.
TEST(DeviceLock, ALockFileThereIsHonouredOnlyWhileItsProcessRuns) {
    QProcess sleeper; // a live process that is not this one
    sleeper.start(QStringLiteral("sleep"), {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const pid_t gone = goneProcess();
    const struct {
        const char* what;
        QByteArray content; // empty: no lock file
        bool taken;
        pid_t holder;
    } cases[] = {
        {"no lock file", {}, true, 0},
        {"a process that is gone", QByteArray::number(gone).rightJustified(10, ' ') + '\n', true,
         0},
        {"no process number", "garbage\n", true, 0},
        {"this process, left behind", QByteArray::number(::getpid()) + '\n', true, 0},
        {"a running process", QByteArray::number(sleeper.processId()).rightJustified(10, ' '),
         false, pid_t(sleeper.processId())},
        {"a running process, as Qt writes it",
         QByteArray::number(sleeper.processId()) + "\nsleep\nhost\n", false,
         pid_t(sleeper.processId())},
    };
    const PseudoTerminal terminal;
    const int device = ::open(QFile::encodeName(terminal.path()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(device, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(device, &info), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString lockFile = folder.filePath(DeviceLock::lockFileName(info.st_rdev));
        if (!c.content.isEmpty()) {
            QFile file(lockFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        DeviceHolder holder;
        auto lock = DeviceLock::take(device, folder.path(), &holder);
        EXPECT_EQ(lock != nullptr, c.taken);
        EXPECT_EQ(holder.pid, c.holder);
        if (lock) {
            EXPECT_EQ(lock->lockFile(), lockFile);
            QFile file(lockFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(),
                      QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n');
        } else {
            EXPECT_EQ(holder.program, "sleep");
        }
    }
    ::close(device);
    sleeper.kill();
    sleeper.waitForFinished();
}

// Whatever another user planted at a lock file's name, by the device's number or by its name:
// the lock is read without blocking and without following a link, so nothing hangs or spins;
// something that is no lock file gives the port up with a reason naming it; a lock by name of
// a live process keeps the device whatever the process is called; stale ones are removed.
TEST(DeviceLock, WhatIsPlantedAtALockFileNeverHangsAndIsReportedAsWhatItIs) {
    QProcess sleeper; // a live process that is not this one, of another name than the tool
    sleeper.start(QStringLiteral("sleep"), {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QByteArray live = QByteArray::number(sleeper.processId()).rightJustified(10, ' ') + '\n';
    enum Plant { Fifo, LinkToZero, LinkToPtmx, Folder, Junk, LiveProcess, OwnProcess };
    enum Expect { Unusable, Held, Taken };
    const struct {
        const char* what;
        Plant plant;
        bool byName; // at "LCK..<name>" instead of "LCK.MMM.mmm"
        Expect expect;
    } cases[] = {
        {"a pipe by number", Fifo, false, Unusable},
        {"a link to /dev/zero by number", LinkToZero, false, Unusable},
        {"a link to /dev/ptmx by number", LinkToPtmx, false, Unusable},
        {"a folder by number", Folder, false, Unusable},
        {"a pipe by name", Fifo, true, Unusable},
        {"a link to /dev/zero by name", LinkToZero, true, Unusable},
        {"a folder by name", Folder, true, Unusable},
        {"junk by name", Junk, true, Taken},
        {"a live process of another name, by name", LiveProcess, true, Held},
        {"this process, by name", OwnProcess, true, Taken},
    };
    const PseudoTerminal terminal;
    const int device = ::open(QFile::encodeName(terminal.path()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(device, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(device, &info), 0);
    const QString deviceName = QStringLiteral("ttyTEST0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString planted = folder.filePath(c.byName ? DeviceLock::nameLockFileName(deviceName)
                                                         : DeviceLock::lockFileName(info.st_rdev));
        const QByteArray name = QFile::encodeName(planted);
        switch (c.plant) {
        case Fifo:
            ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
            break;
        case LinkToZero:
            ASSERT_TRUE(QFile::link("/dev/zero", planted));
            break;
        case LinkToPtmx:
            ASSERT_TRUE(QFile::link("/dev/ptmx", planted));
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkdir(planted));
            break;
        case Junk:
        case LiveProcess:
        case OwnProcess: {
            QFile file(planted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.plant == Junk          ? QByteArray("\x01\x02 no process\n")
                       : c.plant == LiveProcess ? live
                                                : QByteArray::number(::getpid()) + '\n');
            break;
        }
        }
        DeviceHolder holder;
        QString problem;
        auto lock = DeviceLock::take(device, folder.path(), &holder, &problem, {deviceName});
        EXPECT_EQ(lock != nullptr, c.expect == Taken) << problem.toStdString();
        switch (c.expect) {
        case Unusable:
            EXPECT_TRUE(problem.startsWith("cannot use the lock file " + planted + ": "))
                << problem.toStdString();
            EXPECT_EQ(holder.pid, 0);
            break;
        case Held:
            EXPECT_EQ(holder.pid, pid_t(sleeper.processId()));
            EXPECT_EQ(holder.program, "sleep");
            EXPECT_TRUE(problem.isEmpty());
            break;
        case Taken:
            EXPECT_FALSE(QFileInfo::exists(planted) && c.byName) << "a stale lock by name stays";
            break;
        }
        // The device's own lock file is gone again once the lock ends, and so is every
        // temporary the lock made.
        lock.reset();
        const QStringList left =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(left,
                  QStringList(c.expect == Taken ? QStringList()
                                                : QStringList(QFileInfo(planted).fileName())));
    }
    ::close(device);
    sleeper.kill();
    sleeper.waitForFinished();
}

// A temporary left by a copy killed while it made its lock file goes with the next lock; one of
// a process that still runs stays.
TEST(DeviceLock, TemporariesOfKilledCopiesAreRemoved) {
    const pid_t gone = goneProcess();
    const PseudoTerminal terminal;
    const int device = ::open(QFile::encodeName(terminal.path()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(device, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(device, &info), 0);
    QTemporaryDir folder;
    const QString lockFile = folder.filePath(DeviceLock::lockFileName(info.st_rdev));
    const QString deadOne = QStringLiteral("%1.%2.1").arg(lockFile).arg(gone);
    const QString liveOne = QStringLiteral("%1.%2.1").arg(lockFile).arg(::getppid());
    for (const QString& leftover : {deadOne, liveOne}) {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DeviceHolder holder;
    auto lock = DeviceLock::take(device, folder.path(), &holder);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(QFileInfo::exists(deadOne));
    EXPECT_TRUE(QFileInfo::exists(liveOne));
    ::close(device);
}

// Two descriptors of one device in one process exclude each other, also where no lock file
// can be made (the advisory lock alone).
TEST(DeviceLock, TwoDescriptorsOfOneDeviceExcludeEachOther) {
    const PseudoTerminal terminal;
    const QByteArray name = QFile::encodeName(terminal.path());
    const int a = ::open(name.constData(), O_RDWR | O_NOCTTY);
    const int b = ::open(name.constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    for (const QString& folder : {QString(), QStringLiteral("/nonexistent-lock-folder")}) {
        SCOPED_TRACE(folder.toStdString());
        DeviceHolder holder;
        auto held = DeviceLock::take(a, folder, &holder);
        ASSERT_TRUE(held);
        EXPECT_EQ(DeviceLock::take(b, folder, &holder), nullptr);
        held.reset();
        EXPECT_TRUE(DeviceLock::take(b, folder, &holder));
    }
    ::close(a);
    ::close(b);
}

// A device this user may not open is reported as such, with the advice that fits the device:
// a pseudo-terminal (group tty, 0620) gets none; a device of the group dialout with read and
// write for the group gets the group.
TEST(PortAccess, ADeniedDeviceGetsTheAdviceThatFitsIt) {
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to act as another user";
    const PseudoTerminal terminal;
    const QString device = terminal.path();
    ASSERT_FALSE(device.isEmpty());
    const QByteArray name = QFile::encodeName(device);
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    const group* dialout = ::getgrnam("dialout");
    const struct {
        const char* what;
        gid_t group;
        mode_t mode;
        const char* wanted;
        const char* unwanted;
    } cases[] = {
        {"terminal", info.st_gid, 0620, "not accessible to this user", "usermod"},
        {"root only", 0, 0600, "mode 0600 (rw-------)", "usermod"},
        {"dialout", dialout ? dialout->gr_gid : 0, 0660, "sudo usermod -aG dialout $USER",
         "not accessible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.group == 0 && c.mode == 0660)
            continue; // no group dialout on this system
        ASSERT_EQ(::chown(name.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        PortOpenError error;
        {
            AsUser nobody;
            ASSERT_TRUE(nobody.switched());
            EXPECT_EQ(openSerialPort(device, &error), nullptr);
        }
        EXPECT_EQ(error.problem, PortProblem::PermissionDenied);
        const QString text = describe(error);
        EXPECT_TRUE(text.contains(c.wanted)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.unwanted)) << text.toStdString();
        EXPECT_FALSE(text.contains("in use")) << text.toStdString();
    }
}

} // namespace

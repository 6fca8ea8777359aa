#include "LinkStatusPrinter.h"
#include "OpenDescriptors.h"
#include "radio/Frames.h"
#include "radio/MemoryImage.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// The simulator program, started with a link in a temporary folder.
class SimProgram : public ::testing::Test {
protected:
    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
    }

    // Starts the program and reads the device path it prints.
    void start(const QStringList& arguments) {
        sim.start(QStringLiteral(SIM_PROGRAM), QStringList{"--link", linkPath} + arguments);
        ASSERT_TRUE(sim.waitForReadyRead(5000)) << sim.readAllStandardError().toStdString();
        device = QString::fromUtf8(sim.readLine()).trimmed();
    }

    // Opens the program's real serial port on the link.
    void openPort() {
        PortOpenError error;
        port = openSerialPort(linkPath, &error);
        ASSERT_TRUE(port) << describe(error).toStdString();
        link = std::make_unique<RadioLink>(*port);
    }

    void closePort() {
        link.reset();
        port.reset();
    }

    // Waits until the program's --log output holds `text` (`times` times).
    bool logShows(const QString& text, int times = 1) {
        return QTest::qWaitFor(
            [&] {
                log += QString::fromUtf8(sim.readAllStandardError());
                return log.count(text) >= times;
            },
            5000);
    }

    QTemporaryDir dir;
    const QString linkPath = dir.filePath("radio");
    QProcess sim;
    QString device;
    QString log;
    std::unique_ptr<RadioPort> port;
    std::unique_ptr<RadioLink> link;
};

TEST_F(SimProgram, HelpSaysHowToPointCom1AtIt) {
    sim.start(QStringLiteral(SIM_PROGRAM), {"--help"});
    ASSERT_TRUE(sim.waitForFinished(5000));
    const QString help = QString::fromUtf8(sim.readAllStandardOutput());
    EXPECT_TRUE(help.contains("[Ports]"));
    EXPECT_TRUE(help.contains("COM1="));
    EXPECT_TRUE(help.contains("QELTA70.ini"));
    // A reply past the deadline spoils more than its own request.
    EXPECT_TRUE(help.simplified().contains("also spoils the next request"));
    EXPECT_TRUE(help.contains("--paced"));
}

// Switched off, the radio answers nothing on its line, which stays; only a session that read
// or wrote memory counts towards --off-after. SIGUSR1 switches it off and on; --on-after
// switches it on again by itself after any switching off. Each handshake waits until the log
// says the radio has switched: while a delay runs the radio may switch on at any moment, so
// silence is checked only where nothing but a signal switches it on.
TEST_F(SimProgram, SwitchesOffAfterSessionsAndOnAgainAfterADelayOrOnSigusr1) {
    constexpr HandshakeRule OneTry{1, LinkTiming::Deadline, true};
    const auto session = [&] {
        ASSERT_TRUE(link->handshake(OneTry).ok());
        ASSERT_TRUE(link->request(Frames::readRequest(10, 0xA000), 11).ok());
        ASSERT_TRUE(link->endCommand());
    };

    // Off until a signal switches it on.
    start({"--baud", "0", "--off-after", "1", "--log"});
    openPort();
    ASSERT_TRUE(link->handshake(OneTry).ok());
    ASSERT_TRUE(link->endCommand()); // a bare handshake: still on
    session();
    ASSERT_TRUE(logShows("switched off"));
    EXPECT_EQ(link->handshake(OneTry).status, LinkStatus::NoAnswer);
    EXPECT_FALSE(port->lost());
    ::kill(pid_t(sim.processId()), SIGUSR1);
    ASSERT_TRUE(logShows("switched on"));
    EXPECT_TRUE(link->handshake(OneTry).ok());
    ASSERT_TRUE(link->endCommand());
    ::kill(pid_t(sim.processId()), SIGUSR1);
    ASSERT_TRUE(logShows("switched off", 2));
    EXPECT_EQ(link->handshake(OneTry).status, LinkStatus::NoAnswer);
    ::kill(pid_t(sim.processId()), SIGUSR1);
    ASSERT_TRUE(logShows("switched on", 2));
    EXPECT_TRUE(link->handshake(OneTry).ok());
    ASSERT_TRUE(link->endCommand());
    closePort();
    ::kill(pid_t(sim.processId()), SIGTERM);
    ASSERT_TRUE(sim.waitForFinished(5000));

    // On again by itself, after sessions and after a signal.
    log.clear();
    start({"--baud", "0", "--off-after", "1", "--on-after", "300", "--log"});
    openPort();
    session();
    ASSERT_TRUE(logShows("switched off"));
    ASSERT_TRUE(logShows("switched on"));
    EXPECT_TRUE(link->handshake(OneTry).ok());
    ASSERT_TRUE(link->endCommand());
    ::kill(pid_t(sim.processId()), SIGUSR1);
    ASSERT_TRUE(logShows("switched off", 2));
    ASSERT_TRUE(logShows("switched on", 2));
    EXPECT_TRUE(link->handshake(OneTry).ok());
}

// --off starts switched off; only SIGUSR1 switches it on when no --on-after is given.
TEST_F(SimProgram, StartsSwitchedOffWhenAsked) {
    constexpr HandshakeRule OneTry{1, LinkTiming::Deadline, true};
    start({"--baud", "0", "--off", "--log"});
    openPort();
    EXPECT_EQ(link->handshake(OneTry).status, LinkStatus::NoAnswer);
    ::kill(pid_t(sim.processId()), SIGUSR1);
    ASSERT_TRUE(logShows("switched on"));
    EXPECT_TRUE(link->handshake(OneTry).ok());
}

TEST_F(SimProgram, ServesARadioUntilInterruptedAndKeepsItsImage) {
    const QString imagePath = dir.filePath("radio.img");
    start({"--image", imagePath, "--baud", "0", "--band", "136-174"});
    EXPECT_TRUE(device.startsWith("/dev/pts/")) << device.toStdString();
    EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), device);

    openPort();
    const RadioLink::Reply ident = link->handshake(LinkTiming::ReadWrite);
    ASSERT_TRUE(ident.ok());
    EXPECT_EQ(ident.bytes.mid(1, 4), QByteArray::fromHex("055006CC"));
    ASSERT_TRUE(link->request(Frames::writeRequest(0xA000, QByteArray::fromHex("05B984")), 1).ok());
    EXPECT_TRUE(link->endCommand());
    closePort();

    ::kill(pid_t(sim.processId()), SIGINT);
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(linkPath));
    QFile image(imagePath);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    ASSERT_EQ(bytes.size(), 0x10000);
    EXPECT_EQ(bytes.mid(0xA000, 4), QByteArray::fromHex("05B984FF"));
}

TEST_F(SimProgram, EndCommandArrivesWhenThePortClosesRightAfter) {
    start({"--log"});
    openPort();
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    EXPECT_TRUE(link->endCommand());
    closePort();
    EXPECT_TRUE(logShows("<- 44 4f 4e 45")) << log.toStdString(); // "DONE"
}

TEST_F(SimProgram, StoppedProgramEndsAWaitWithPortLostAndClosesThePort) {
    start({"--baud", "0", "--stop-after", "1"}); // answers the handshake only
    openPort();
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    QTimer::singleShot(100ms, &sim, &QProcess::kill);
    const RadioLink::Reply reply = link->request(Frames::readRequest(10, 0xA000), 11, 10s);
    EXPECT_EQ(reply.status, LinkStatus::PortLost); // not NoAnswer after ten seconds
    EXPECT_TRUE(port->lost());
    EXPECT_FALSE(link->errorString().isEmpty());
    EXPECT_EQ(descriptorsOpenOn(device), 0); // closed: nothing left to spin on
}

TEST_F(SimProgram, RequestAfterTheProgramStoppedEndsWithPortLost) {
    start({"--baud", "0"});
    openPort();
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    sim.kill();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(link->request(Frames::readRequest(10, 0xA000), 11, 10s).status,
              LinkStatus::PortLost); // not NoAnswer after ten seconds
    EXPECT_TRUE(port->lost());
    EXPECT_FALSE(port->errorString().isEmpty());
    EXPECT_EQ(descriptorsOpenOn(device), 0);
}

TEST_F(SimProgram, StoppedProgramClosesAnIdlePort) {
    start({"--baud", "0"});
    openPort();
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    ASSERT_GT(descriptorsOpenOn(device), 0);
    QSignalSpy lost(port.get(), &RadioPort::portLost);
    sim.kill();
    ASSERT_TRUE(sim.waitForFinished(5000));
    ASSERT_TRUE(lost.wait(5000));
    EXPECT_TRUE(port->lost());
    EXPECT_EQ(descriptorsOpenOn(device), 0);
    EXPECT_EQ(link->request(Frames::readRequest(10, 0xA000), 11, 10s).status, LinkStatus::PortLost);
}

TEST_F(SimProgram, SixteenChannelsHoldWithALoadedImage) {
    const QString imagePath = dir.filePath("radio.img");
    QFile image(imagePath);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(0x10000, char(0xFF)));
    image.close();
    start({"--baud", "0", "--channels", "16", "--image", imagePath});
    openPort();
    const RadioLink::Reply ident = link->handshake(LinkTiming::ReadWrite);
    ASSERT_TRUE(ident.ok());
    const RadioLink::Reply probe = link->request(
        Frames::readRequest(MemoryImage::CapacityProbeSize, MemoryImage::CapacityProbeAddress),
        MemoryImage::CapacityProbeSize + 1);
    ASSERT_TRUE(probe.ok());
    EXPECT_TRUE(MemoryImage::holdsOnly16(ident.bytes, probe.bytes));
}

// With --paced a reply arrives in many pieces, and a longer one still comes whole.
TEST_F(SimProgram, PacedRepliesComeByteByByte) {
    start({"--paced", "--faulty-request", "2", "--extra-bytes", "5"});
    openPort();
    ASSERT_TRUE(link->handshake(LinkTiming::ReadWrite).ok());
    int arrivals = 0;
    QObject::connect(port.get(), &RadioPort::bytesArrived, [&] { ++arrivals; });
    const RadioLink::Reply longer = link->request(Frames::readRequest(10, 0xA000), 11,
                                                  LinkTiming::Deadline, ReplyCheck::AtLeast);
    ASSERT_TRUE(longer.ok());
    EXPECT_EQ(longer.bytes.size(), 16);
    EXPECT_GT(arrivals, 4); // 16 bytes over 33 ms: many pieces, even on a busy machine
    EXPECT_TRUE(link->request(Frames::readRequest(10, 0xA000), 11).ok());
}

// --link replaces only a link an earlier simulator left (to a pseudo-terminal); whatever
// else is at the path is someone's: the simulator refuses to start and leaves it as it was.
TEST_F(SimProgram, LinkReplacesOnlyASimulatorsLinkAndLeavesAnythingElse) {
    const QString file = dir.filePath("file");
    const auto putFile = [&](const QString& path) {
        QFile made(path);
        return made.open(QIODevice::WriteOnly) && made.write("keep me") == 7;
    };
    ASSERT_TRUE(putFile(file));
    const struct {
        const char* what;
        std::function<bool()> make;
        bool replaced;
    } cases[] = {
        {"a regular file", [&] { return putFile(linkPath); }, false},
        {"a folder", [&] { return QDir().mkdir(linkPath); }, false},
        {"a link to a file", [&] { return QFile::link(file, linkPath); }, false},
        {"a link to nothing", [&] { return QFile::link(dir.filePath("none"), linkPath); }, false},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(linkPath).constData(), 0600) == 0; },
         false},
        {"a simulator's link left behind", [&] { return QFile::link("/dev/pts/99999", linkPath); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        QFileInfo before(linkPath);
        const QString targetBefore = before.symLinkTarget();
        QProcess other;
        other.start(QStringLiteral(SIM_PROGRAM), {"--link", linkPath, "--baud", "0"});
        if (c.replaced) {
            ASSERT_TRUE(other.waitForReadyRead(5000)) << other.readAllStandardError().toStdString();
            const QString itsDevice = QString::fromUtf8(other.readLine()).trimmed();
            EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), itsDevice);
            ::kill(pid_t(other.processId()), SIGTERM);
            ASSERT_TRUE(other.waitForFinished(5000));
            EXPECT_EQ(other.exitCode(), 0);
            EXPECT_FALSE(QFileInfo(linkPath).isSymLink()); // its own link is removed
            continue;
        }
        ASSERT_TRUE(other.waitForFinished(5000));
        EXPECT_NE(other.exitCode(), 0);
        EXPECT_TRUE(other.readAllStandardOutput().isEmpty()); // no device offered
        EXPECT_TRUE(other.readAllStandardError().contains(linkPath.toUtf8()));
        const QFileInfo after(linkPath);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.symLinkTarget(), targetBefore);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        ASSERT_TRUE(before.isDir() ? QDir().rmdir(linkPath) : QFile::remove(linkPath));
    }
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me"); // a link to it was refused, not written through
}

// On exit the simulator removes its link only while it is still its own: what took the path
// meanwhile stays.
TEST_F(SimProgram, OnExitRemovesItsOwnLinkOnly) {
    const struct {
        const char* what;
        bool replace;
        bool byFile;
    } cases[] = {
        {"its own link", false, false},
        {"a file in its place", true, true},
        {"another simulator's link in its place", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start({"--baud", "0"});
        if (c.replace) {
            ASSERT_TRUE(QFile::remove(linkPath));
            if (c.byFile) {
                QFile file(linkPath);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            } else {
                ASSERT_TRUE(QFile::link("/dev/pts/99999", linkPath));
            }
        }
        ::kill(pid_t(sim.processId()), SIGTERM);
        ASSERT_TRUE(sim.waitForFinished(5000));
        EXPECT_EQ(sim.exitCode(), 0);
        const QFileInfo after(linkPath);
        EXPECT_EQ(after.exists() || after.isSymLink(), c.replace);
        EXPECT_EQ(after.isFile(), c.replace && c.byFile);
        if (c.replace) {
            ASSERT_TRUE(QFile::remove(linkPath));
        }
    }
}

TEST_F(SimProgram, RefusesOptionsItCannotHonourBeforeStarting) {
    // An image that is no regular file is refused at once: a pipe would hold the start.
    const QString pipe = dir.filePath("radio.pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath("radio.folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QStringList cases[] = {
        {"--image", pipe},          {"--image", folder},
        {"--stop-after", "abc"},    {"--stop-after", "-2"},
        {"--model", "0x165"},       {"--model", "ff"},
        {"--baud", "-1"},           {"--baud", "4800x"},
        {"--band", "7000-8000"},    {"--band", "470-400"},
        {"--band", "400"},          {"--band", "nan-470"},
        {"--channels", "17"},       {"--turnaround", "-5"},
        {"--answer-from-try", "0"}, {"--hang-up-after", "1.5"},
        {"--faulty-request", "x"},  {"--extra-bytes", "-1"},
        {"--late", "soon"},         {"--image", "/proc/qelta70-no-such-folder/radio.img"},
        {"--baud", "0", "--paced"}, // no line to pace the bytes by
    };
    for (const QStringList& arguments : cases) {
        const std::string what = arguments.join(' ').toStdString();
        QProcess refused;
        refused.start(QStringLiteral(SIM_PROGRAM), QStringList{"--link", linkPath} + arguments);
        ASSERT_TRUE(refused.waitForFinished(5000)) << what;
        EXPECT_NE(refused.exitCode(), 0) << what;
        EXPECT_TRUE(refused.readAllStandardOutput().isEmpty()) << what; // no device offered
        const QString message = QString::fromUtf8(refused.readAllStandardError());
        EXPECT_TRUE(message.contains(arguments.first().mid(2)))
            << what << ": " << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(linkPath)) << what;
    }
}

} // namespace

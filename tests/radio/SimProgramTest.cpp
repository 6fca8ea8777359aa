#include "radio/Frames.h"
#include "radio/RadioLink.h"
#include "radio/RadioPort.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(SimProgram, HelpSaysHowToPointCom1AtIt) {
    QProcess sim;
    sim.start(QStringLiteral(SIM_PROGRAM), {"--help"});
    ASSERT_TRUE(sim.waitForFinished(5000));
    const QString help = QString::fromUtf8(sim.readAllStandardOutput());
    EXPECT_TRUE(help.contains("[Ports]"));
    EXPECT_TRUE(help.contains("COM1="));
    EXPECT_TRUE(help.contains("QELTA70.ini"));
}

TEST(SimProgram, ServesARadioUntilInterruptedAndKeepsItsImage) {
    QTemporaryDir dir;
    const QString linkPath = dir.filePath("radio");
    const QString imagePath = dir.filePath("radio.img");
    QProcess sim;
    sim.start(QStringLiteral(SIM_PROGRAM),
              {"--link", linkPath, "--image", imagePath, "--baud", "0", "--band", "136-174"});
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString printed = QString::fromUtf8(sim.readLine()).trimmed();
    EXPECT_TRUE(printed.startsWith("/dev/pts/")) << printed.toStdString();
    EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), printed);

    QString error;
    auto port = openSerialPort(linkPath, &error);
    ASSERT_TRUE(port) << error.toStdString();
    RadioLink link(*port);
    const RadioLink::Reply ident = link.handshake(LinkTiming::ReadWrite);
    ASSERT_TRUE(ident.ok());
    EXPECT_EQ(ident.bytes.mid(1, 4), QByteArray::fromHex("055006CC"));
    ASSERT_TRUE(link.request(Frames::WriteRequest(0xA000, QByteArray::fromHex("05B984")), 1).ok());
    link.EndCommand();
    port.reset();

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

} // namespace

#pragma once

#include "SerialLockCleanup.h"
#include "cli/CliTool.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

// The command-line tool run as a test needs it: in this process, or as the program (given as
// CLI_PROGRAM). Each returns the exit code; `out` and `err` get what the tool printed.
namespace CliRun {

inline int inProcess(const QStringList& arguments, QString& out, QString& err) {
    out.clear();
    err.clear();
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    return CliTool::run(QStringList{"qelta70-cli"} + arguments, outStream, errStream);
}

#ifdef CLI_PROGRAM
// `locks`, when given, learns the program, so that the test removes the lock files it leaves
// when it is killed.
inline int program(const QStringList& arguments, QString& out, QString& err,
                   SerialLockCleanup* locks = nullptr) {
    QProcess cli;
    cli.start(QStringLiteral(CLI_PROGRAM), arguments);
    if (locks && cli.waitForStarted())
        locks->addProcess(cli.processId());
    EXPECT_TRUE(cli.waitForFinished(60000));
    out = QString::fromUtf8(cli.readAllStandardOutput());
    err = QString::fromUtf8(cli.readAllStandardError());
    return cli.exitCode();
}
#endif

} // namespace CliRun

/*
 * Names the application, then passes its arguments and stdout/stderr streams to CliTool::run,
 * returning its exit code.
 */
#include "cli/CliTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qelta70-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CliTool::run(QCoreApplication::arguments(), out, err);
}

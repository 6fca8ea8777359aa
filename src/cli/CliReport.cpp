#include "CliReport.h"

#include "CliTool.h"

#include <QRegularExpression>
#include <QTextStream>

namespace CliReport {

QString oneLine(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*\\n\\s*"));
    return QString(text).replace(lineBreaks, QStringLiteral("; "));
}

int failure(QTextStream& err, const QString& subject, const QString& reason) {
    err << "qelta70-cli: " << subject << ": " << oneLine(reason) << "\n";
    err.flush();
    return CliTool::Failed;
}

int usageError(QTextStream& err, const QString& problem) {
    err << "qelta70-cli: " << problem << " (see qelta70-cli --help)\n";
    err.flush();
    return CliTool::UsageError;
}

std::optional<DataFile::Contents> readPlan(const QString& path, QTextStream& err) {
    const DataFile::ReadResult file = DataFile::read(path);
    if (file.status == DataFile::ReadStatus::NotFound)
        failure(err, path, QStringLiteral("no such file"));
    else if (file.status != DataFile::ReadStatus::Ok)
        failure(err, path, QStringLiteral("not a QELTA70 plan"));
    else
        return file.contents;
    return std::nullopt;
}

} // namespace CliReport

#include "CliReport.h"

#include "CliTool.h"
#include "settings/SafeFile.h"

#include <QFileInfo>

#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>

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
    // Read here rather than by DataFile::read, so that a file that cannot be read is reported
    // with the system's reason and only a readable file can be "not a plan".
    const SafeFile::ReadResult file = SafeFile::read(path, DataFile::MaxFileSize);
    switch (file.status) {
    case SafeFile::ReadStatus::Missing:
        failure(err, path, QStringLiteral("no such file"));
        return std::nullopt;
    case SafeFile::ReadStatus::Special:
        failure(err, path, QFileInfo(path).isDir() ? qt_error_string(EISDIR) : file.error);
        return std::nullopt;
    case SafeFile::ReadStatus::Failed:
        failure(err, path, file.error);
        return std::nullopt;
    case SafeFile::ReadStatus::Ok:
        break;
    }
    const DataFile::ReadResult plan = DataFile::parse(file.bytes);
    if (!file.whole || plan.status != DataFile::ReadStatus::Ok) {
        failure(err, path, QStringLiteral("not a QELTA70 plan"));
        return std::nullopt;
    }
    return plan.contents;
}

} // namespace CliReport

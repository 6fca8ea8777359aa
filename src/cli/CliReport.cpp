#include "CliReport.h"

#include "CliTool.h"
#include "settings/SettingsLocation.h"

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
    DataFile::Contents plan;
    DataFile::ReadStatus status = DataFile::ReadStatus::Ok;
    if (DataFile::read(path, &plan, nullptr, &status))
        return plan;
    failure(err, path,
            status == DataFile::ReadStatus::NotFound ? QStringLiteral("no such file")
                                                     : DataFile::notADataFileReason());
    return std::nullopt;
}

SettingsFile readSettings(QTextStream& err) {
    SettingsFile settings(defaultSettingsPath());
    SettingsFile::Snapshot file;
    QString error;
    if (!settings.read(&file, &error)) {
        err << "qelta70-cli: " << oneLine(error) << "\n";
        err.flush();
    }
    return settings;
}

} // namespace CliReport

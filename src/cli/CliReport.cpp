/*
 * Reporting shared by the tool's commands: failure and usageError print one prefixed line on
 * standard error and return their exit code, readPlan loads a plan with a reason for each way it
 * can fail, and readSettings loads the settings file while only warning when it cannot.
 */
#include "cli/CliReport.h"

#include "base/SafeFile.h"
#include "base/SettingsLocation.h"
#include "cli/ExitCodes.h"
#include "radio/RadioOutcome.h"

#include <QFileInfo>

#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>

namespace CliReport {

int failure(QTextStream& err, const QString& subject, const QString& reason) {
    // oneLine keeps every failure to a single line after the prefix and the subject.
    err << "qelta70-cli: " << subject << ": " << oneLine(reason) << "\n";
    err.flush();
    return ExitCode::Failed;
}

QString stoppingNote() {
    return QStringLiteral(
        "stopping: the radios in progress are finished first (again to stop at once)");
}

int usageError(QTextStream& err, const QString& problem) {
    err << "qelta70-cli: " << problem << " (see qelta70-cli --help)\n";
    err.flush();
    return ExitCode::UsageError;
}

std::optional<DataFile::Contents> readPlan(const QString& path, QTextStream& err) {
    // Read here rather than by DataFile::read, so that a file that cannot be read is reported
    // with the system's reason and only a readable file can be "not a plan".
    QByteArray bytes;
    QString error;
    SafeFile::ReadFailure why = SafeFile::ReadFailure::None;
    const bool read = SafeFile::read(path, DataFile::MaxFileSize, &bytes, &error, &why);
    switch (why) {
    case SafeFile::ReadFailure::Missing:
        failure(err, path, QStringLiteral("no such file"));
        return std::nullopt;
    case SafeFile::ReadFailure::NotRegular:
        // A folder is reported with the system's "is a directory" text; any other non-regular file
        // keeps SafeFile's reason.
        failure(err, path, QFileInfo(path).isDir() ? qt_error_string(EISDIR) : error);
        return std::nullopt;
    case SafeFile::ReadFailure::Unreadable:
        failure(err, path, error);
        return std::nullopt;
    // TooLarge is not reported on its own: the read result and the parse below decide, and a
    // refusal there reads as not a plan.
    case SafeFile::ReadFailure::TooLarge:
    case SafeFile::ReadFailure::None:
        break;
    }
    DataFile::Contents plan;
    if (!read || !DataFile::parse(bytes, &plan)) {
        failure(err, path, DataFile::notADataFileReason());
        return std::nullopt;
    }
    return plan;
}

SettingsFile readSettings(QTextStream& err) {
    SettingsFile settings(defaultSettingsPath(SettingsFolder::Leave));
    SettingsFile::Snapshot file;
    QString error;
    // A settings file that cannot be read is only warned about; the settings object is still
    // returned, and the command goes on with it.
    if (!settings.read(&file, &error)) {
        err << "qelta70-cli: " << oneLine(error) << "\n";
        err.flush();
    }
    return settings;
}

} // namespace CliReport

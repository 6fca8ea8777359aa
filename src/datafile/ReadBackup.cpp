#include "datafile/ReadBackup.h"

#include "datafile/CodeplugFile.h"
#include "settings/SafeFile.h"
#include "settings/StartupSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ReadBackup {

namespace {
// A band text is short; a damaged settings file could hold anything.
constexpr int MaxBandLength = 40;
// A save still under way is younger than this.
constexpr std::chrono::seconds LeftoverAge{60};
} // namespace

QString folder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("backups"));
}

QString fileName(const QDateTime& when, const QString& bandText) {
    QString band;
    for (const QChar c : bandText.left(MaxBandLength)) {
        const bool plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           c == QLatin1Char('-') || c == QLatin1Char('.');
        band += plain ? c : QLatin1Char('_');
    }
    if (band.isEmpty())
        band = QStringLiteral("no-band");
    return when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + band + QStringLiteral(".") +
           DataFile::Extension;
}

bool save(const SettingsFile& settings, const Codeplug& codeplug, const QDateTime& when,
          QString* path, QString* error) {
    const QDir dir(folder());
    const QString name = fileName(when, selectedBandText(settings));
    *path = dir.filePath(name);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(dir.path());
        return false;
    }
    // Every backup has a new name, so a save's own clean-up never meets these.
    SafeFile::removeStaleTemporaries(dir.path(), LeftoverAge);
    const QString base = QFileInfo(name).completeBaseName();
    for (int n = 2; QFileInfo::exists(*path); ++n)
        *path = dir.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(DataFile::Extension));
    return Create_File(*path, settings, codeplug, error);
}

} // namespace ReadBackup

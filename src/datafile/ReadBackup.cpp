/*
 * Names and saves backup copies of plans read from a radio. fileName builds a name from the read's
 * time and a cleaned band text, and save writes the plan into the backups folder through
 * createNewFile.
 */
#include "datafile/ReadBackup.h"

#include "base/OwnFolders.h"
#include "base/StartupSettings.h"
#include "datafile/CodeplugFile.h"

#include <QDir>

namespace ReadBackup {

namespace {
// A band text is short; a damaged settings file could hold anything.
constexpr int MaxBandLength = 40;
} // namespace

QString folder() { return QDir(OwnFolders::data()).filePath(QStringLiteral("backups")); }

QString fileName(const QDateTime& when, const QString& bandText) {
    QString band;
    // Only the first 40 characters count; anything outside 0-9, A-Z, a-z, '-' and '.' becomes '_',
    // so "400-470 MHz" gives "400-470_MHz" and an empty band gives "no-band".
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
    return createNewFile(folder(), fileName(when, selectedBandText(settings)), settings, codeplug,
                         path, error);
}

} // namespace ReadBackup

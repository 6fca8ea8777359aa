#include "datafile/CodeplugFile.h"

#include "base/OwnFolders.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "base/StartupSettings.h"
#include "codeplug/BandList.h"
#include "codeplug/Codeplug.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool writePlanFile(const QString& path, const SettingsFile& settings, const Codeplug& codeplug,
                   QString* error) {
    return DataFile::write(
        path, {selectedBandText(settings), codeplug.features(), codeplug.channels()}, error);
}

bool createNewFile(const QString& folder, const QString& name, const SettingsFile& settings,
                   const Codeplug& codeplug, QString* path, QString* error) {
    // A save still under way is younger than this.
    constexpr std::chrono::seconds leftoverAge{60};
    const QDir dir(folder);
    *path = dir.filePath(name);
    if (!OwnFolders::make(dir.path(), error))
        return false;
    // Every file made here has a new name, so a save's own clean-up never meets these.
    SafeFile::removeStaleTemporaries(dir.path(), leftoverAge);
    const QString base = QFileInfo(name).completeBaseName();
    const QString extension = QFileInfo(name).suffix();
    for (int n = 2; QFileInfo::exists(*path); ++n)
        *path = dir.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(extension));
    return writePlanFile(*path, settings, codeplug, error);
}

bool readPlanFile(const QString& path, SettingsFile& settings, Codeplug& codeplug, Opened* opened,
                  QString* error, DataFile::ReadStatus* status) {
    DataFile::Contents file;
    if (!DataFile::read(path, &file, error, status))
        return false;
    // The band list must be readable before anything changes; settings that cannot be read
    // at all keep no band, but do not keep the file from opening.
    SettingsFile::Snapshot stored;
    if (settings.read(&stored, nullptr) && !BandList::storedCount(stored)) {
        if (status)
            *status = DataFile::ReadStatus::IncorrectType;
        if (error)
            *error = QCoreApplication::translate("CodeplugFile",
                                                 "the band list in the settings is damaged");
        return false;
    }
    BandList::Placed band;
    *opened = {file.bandText, false, {}};
    if (BandList::selectOrAppend(settings, file.bandText, &band, &opened->settingsProblem))
        opened->bandListFull = band.placement == BandList::Placement::Full;
    codeplug.setFeatures(file.features);
    codeplug.setChannels(file.channels);
    return true;
}

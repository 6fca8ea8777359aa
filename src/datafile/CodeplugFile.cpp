#include "datafile/CodeplugFile.h"

#include "codeplug/BandList.h"
#include "codeplug/Codeplug.h"
#include "settings/SettingsFile.h"
#include "settings/StartupSettings.h"

bool Create_File(const QString& path, const SettingsFile& settings, const Codeplug& codeplug,
                 QString* error) {
    return DataFile::write(
        path, {selectedBandText(settings), codeplug.features(), codeplug.channels()}, error);
}

bool Read_Files(const QString& path, SettingsFile& settings, Codeplug& codeplug, Opened* opened,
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
            *error = QStringLiteral("the band list in the settings is damaged");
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

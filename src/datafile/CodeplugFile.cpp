#include "CodeplugFile.h"

#include "codeplug/BandList.h"
#include "codeplug/Codeplug.h"
#include "settings/SettingsFile.h"
#include "settings/StartupSettings.h"

QString Create_File(const QString& path, const SettingsFile& settings, const Codeplug& codeplug) {
    return DataFile::write(path,
                           {selectedBandText(settings), codeplug.features(), codeplug.channels()});
}

OpenResult Read_Files(const QString& path, SettingsFile& settings, Codeplug& codeplug) {
    const DataFile::ReadResult file = DataFile::read(path);
    if (file.status != DataFile::ReadStatus::Ok)
        return {file.status, {}};
    // The band list must be readable before anything changes.
    if (!BandList::storedCount(settings.snapshot()))
        return {DataFile::ReadStatus::IncorrectType, {}};
    const BandList::Placed band = BandList::selectOrAppend(settings, file.contents.bandText);
    codeplug.setFeatures(file.contents.features);
    codeplug.setChannels(file.contents.channels);
    return {DataFile::ReadStatus::Ok, file.contents.bandText,
            band.placement == BandList::Placement::Full};
}

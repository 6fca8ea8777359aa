#include "BandList.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/StartupSettings.h"

using namespace SettingsKeys;

namespace BandList {

std::optional<int> storedCount(const SettingsFile::Snapshot& settings) {
    const std::optional<int> count = parseInt16(settings.value(BandSection, ListCount));
    if (!count || *count < 0 || *count > MaxIndex)
        return std::nullopt;
    return count;
}

Choice load(const SettingsFile& file) {
    Choice choice;
    const SettingsFile::Snapshot settings = file.snapshot(); // one reading for every entry
    const std::optional<int> last = parseInt16(settings.value(BandSection, ListLast));
    const std::optional<int> count = storedCount(settings);
    if (count) {
        for (int i = 0; i <= *count; ++i)
            choice.items << settings.value(BandSection, bandKey(i));
    }
    if (count && last && *last >= 0 && *last < choice.items.size()) {
        choice.selected = *last;
        return choice;
    }
    choice.items << DefaultBands.mid(0, 2);
    choice.selected = DefaultBandIndex;
    return choice;
}

Selection select(SettingsFile& settings, int index) {
    const std::optional<int> stored = parseInt16(settings.ReadIni(BandSection, ListLast));
    if (stored && *stored == index)
        return Selection::Unchanged;
    return settings.WriteIni(BandSection, ListLast, QString::number(index)) ? Selection::Stored
                                                                            : Selection::NotStored;
}

Placed selectOrAppend(SettingsFile& settings, const QString& bandText) {
    const SettingsFile::Snapshot stored = settings.snapshot(); // one reading for every entry
    const std::optional<int> count = storedCount(stored);
    if (!count)
        return {Placement::Damaged};
    const QString band = SettingsFile::storedForm(bandText);
    for (int i = 0; i <= *count; ++i) {
        if (stored.value(BandSection, bandKey(i)) == band) {
            if (!settings.WriteIni(BandSection, ListLast, QString::number(i)))
                return {Placement::NotStored};
            return {Placement::Selected, i};
        }
    }
    if (*count >= MaxIndex)
        return {Placement::Full};
    // The entry first, so that "listcount" never names a band that was not stored.
    const int added = *count + 1;
    if (!settings.WriteIni(BandSection, bandKey(added), bandText) ||
        !settings.WriteIni(BandSection, ListCount, QString::number(added)) ||
        !settings.WriteIni(BandSection, ListLast, QString::number(added)))
        return {Placement::NotStored};
    return {Placement::Appended, added};
}

} // namespace BandList

/*
 * Reads and updates the band list in the settings file. load takes one snapshot, so every entry
 * comes from the same reading. select and selectOrAppend read and write inside one
 * SettingsFile::change callback, whose return value says whether to store. storedCount is the
 * shared check that listcount is an index.
 */
#include "codeplug/BandList.h"

#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "base/StartupSettings.h"

using namespace SettingsKeys;

namespace BandList {

std::optional<int> storedCount(const SettingsFile::Snapshot& settings) {
    const std::optional<int> count = parseInt16(settings.value(BandSection, ListCount));
    // A listcount of 3 means entries BAND0..BAND3, which is four bands.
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
    // With count 3, listlast must be 0..3. Otherwise the two fallback bands are appended after
    // whatever entries were read, which is none when count was damaged.
    if (count && last && *last >= 0 && *last < choice.items.size()) {
        choice.selected = *last;
        return choice;
    }
    choice.items << DefaultBands.mid(0, 2);
    choice.selected = DefaultBandIndex;
    return choice;
}

bool select(SettingsFile& settings, int index, bool* changed, QString* error) {
    *changed = true; // also when the file cannot be read
    return settings.change(
        [&](SettingsFile::Snapshot& file) {
            const std::optional<int> stored = parseInt16(file.value(BandSection, ListLast));
            *changed = !stored || *stored != index;
            if (*changed)
                file.setValue(BandSection, ListLast, QString::number(index));
            // An unchanged selection returns false, so change is told there is nothing to store.
            return *changed;
        },
        error);
}

bool selectOrAppend(SettingsFile& settings, const QString& bandText, Placed* placed,
                    QString* error) {
    const QString band = SettingsFile::storedForm(bandText);
    *placed = {Placement::NotStored};
    const bool stored = settings.change(
        [&](SettingsFile::Snapshot& file) {
            const std::optional<int> count = storedCount(file);
            if (!count) {
                *placed = {Placement::Damaged};
                return false;
            }
            for (int i = 0; i <= *count; ++i) {
                if (file.value(BandSection, bandKey(i)) == band) {
                    *placed = {Placement::Selected, i};
                    file.setValue(BandSection, ListLast, QString::number(i));
                    return true;
                }
            }
            // Full is reached only when no entry matched, so a band already listed is still
            // selected in a full list.
            if (*count >= MaxIndex) {
                *placed = {Placement::Full};
                return false;
            }
            const int added = *count + 1;
            *placed = {Placement::Appended, added};
            file.setValue(BandSection, bandKey(added), bandText);
            file.setValue(BandSection, ListCount, QString::number(added));
            file.setValue(BandSection, ListLast, QString::number(added));
            return true;
        },
        error);
    // Any placement set inside the callback is replaced, so a false return always comes with
    // NotStored.
    if (!stored)
        *placed = {Placement::NotStored};
    return stored;
}

} // namespace BandList

#include "BandList.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/StartupSettings.h"

using namespace SettingsKeys;

namespace BandList {

Choice load(const SettingsFile& settings) {
    Choice choice;
    const std::optional<int> last = parseInt16(settings.ReadIni(BandSection, ListLast));
    const std::optional<int> count = parseInt16(settings.ReadIni(BandSection, ListCount));
    if (count) {
        for (int i = 0; i <= *count; ++i)
            choice.items << settings.ReadIni(BandSection, bandKey(i));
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

int selectOrAppend(SettingsFile& settings, const QString& bandText) {
    const std::optional<int> count = parseInt16(settings.ReadIni(BandSection, ListCount));
    if (!count)
        return -1;
    for (int i = 0; i <= *count; ++i) {
        if (settings.ReadIni(BandSection, bandKey(i)) == bandText)
            return settings.WriteIni(BandSection, ListLast, QString::number(i)) ? i : -1;
    }
    // The entry first, so that "listcount" never names a band that was not stored.
    const int added = *count + 1;
    const bool ok = settings.WriteIni(BandSection, bandKey(added), bandText) &&
                    settings.WriteIni(BandSection, ListCount, QString::number(added)) &&
                    settings.WriteIni(BandSection, ListLast, QString::number(added));
    return ok ? added : -1;
}

} // namespace BandList

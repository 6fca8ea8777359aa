#pragma once

#include <QString>
#include <QStringList>

class SettingsFile;

// The list of known bands, kept in the settings file: section "0", keys "BAND0".."BAND" +
// listcount, with "listlast" the selected index. The list only grows.
namespace BandList {

// The list as the model window offers it. When "listcount" or "listlast" is damaged, the
// two fallback bands are appended to what was read and the second item is selected.
struct Choice {
    QStringList items;
    int selected = 0;
};
Choice load(const SettingsFile& settings);

// Stores index as the selected band. Nothing is stored when it is already the stored
// selection; a stored selection that is not a number counts as a different one.
enum class Selection { Unchanged, Stored, NotStored };
[[nodiscard]] Selection select(SettingsFile& settings, int index);

// Selects the band with exactly this text, appending it as the next entry when the list does
// not hold it yet. Returns the band's index; -1 when "listcount" is not a number or the
// settings could not be written (then "listcount" never counts an entry that was not stored).
int selectOrAppend(SettingsFile& settings, const QString& bandText);

} // namespace BandList

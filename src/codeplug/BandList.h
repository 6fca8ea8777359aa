#pragma once

#include <QString>
#include <QStringList>

#include "base/SettingsFile.h"

#include <optional>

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

// Stores index as the selected band. `changed` tells whether it differs from the stored
// selection (a stored selection that is not a number counts as a different one); nothing is
// stored when it does not; a file that cannot be read counts as a different selection. False
// when the settings file could not be written.
[[nodiscard]] bool select(SettingsFile& settings, int index, bool* changed, QString* error);

// The highest index the list can hold: "listcount" is a 16-bit number.
constexpr int MaxIndex = 32767;

// Selects the band with this text, appending it as the next entry when the list does not hold
// it yet. Texts are compared as the settings file stores them, so a band with blanks around it
// or a very long one is found again instead of appended once more. The list is read and
// changed in one change of the settings file, so that another copy of the program adding a
// band at the same moment loses nothing. False (with NotStored) when the settings file could
// not be read or written.
enum class Placement {
    Selected, // found in the list
    Appended, // added as the next entry
    Damaged,  // "listcount" is not an index (missing, not a whole number, negative)
    Full,     // the list holds MaxIndex + 1 bands already; nothing was stored
    NotStored // the settings file could not be read or written
};
struct Placed {
    Placement placement;
    int index = -1; // the band's index when Selected or Appended
};
[[nodiscard]] bool selectOrAppend(SettingsFile& settings, const QString& bandText, Placed* placed,
                                  QString* error);

// "listcount" when it is an index: a whole number from 0 to MaxIndex.
std::optional<int> storedCount(const SettingsFile::Snapshot& settings);

} // namespace BandList

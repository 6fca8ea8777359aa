#pragma once

#include <QDateTime>
#include <QString>

class Codeplug;
class SettingsFile;

// A plan with changes that were never saved is kept as a data file when the program closes,
// so that quitting never throws work away. The files go into the folder "unsaved" of the
// user's data location (beside "backups"), named by date and time, for example
// "2026-12-12_18-30-05.QL7"; the newest MaxKept stay. What happened is noted for the next
// start, which tells the user where the plan went or why it could not be kept.
namespace UnsavedPlan {

constexpr int MaxKept = 20;

// The unsaved folder.
QString folder();

// A kept plan's file name for a program closed at `when`.
QString fileName(const QDateTime& when);

// Saves the codeplug as File > Save would into the unsaved folder, creating it when needed,
// and puts where it went (or should have gone) into `path`; a name already taken gets "-2",
// "-3", ... Then removes the oldest kept plans beyond MaxKept and notes the outcome for the
// next start. Never writes the settings file.
[[nodiscard]] bool keep(const SettingsFile& settings, const Codeplug& codeplug,
                        const QDateTime& when, QString* path, QString* error);

// What the last session noted, as the status bar says it ("The unsaved plan of the last
// session was kept: <path>"), and forgets the note; empty when there is none.
QString takeLastSessionNote();

} // namespace UnsavedPlan

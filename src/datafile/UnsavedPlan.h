#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Codeplug;
class SettingsFile;

// A plan with changes that were never saved is kept as a data file when the program closes,
// so that quitting never throws work away. The files go into the folder "unsaved" of the
// user's data location (beside "backups"), named by date and time, for example
// "2026-12-12_18-30-05.QL7"; the newest MaxKept stay. What happened is noted for the next
// start, which tells the user where the plan went or why it could not be kept.
//
// While the program runs, a modified plan is also kept in a recovery file of its own in the
// same folder ("recovery-<pid>-<n>.QL7", see Autosave), beside a lock file of the same name
// ending in ".lock" that the running copy holds locked. A recovery file whose lock nobody
// holds belongs to a copy that ended without closing (a crash, `kill -9`, a power cut).
namespace UnsavedPlan {

constexpr int MaxKept = 20;

// The unsaved folder.
QString folder();

// A kept plan's file name for a program closed at `when`.
QString fileName(const QDateTime& when);

// Saves the codeplug as File > Save would into the unsaved folder, creating it when needed,
// and puts where it went (or should have gone) into `path`; a name already taken gets "-2",
// "-3", ... Then removes the oldest kept plans beyond MaxKept and notes for the next start
// where it went. A failure notes nothing: the caller asks the user, or calls noteNotKept.
// Never writes the settings file.
[[nodiscard]] bool keep(const SettingsFile& settings, const Codeplug& codeplug,
                        const QDateTime& when, QString* path, QString* error);

// Notes for the next start that the plan could not be kept in `path` and why. The note goes
// into the first of these folders where it can be written: the data location, the settings
// file's folder, the runtime folder. False when it could be written nowhere.
bool noteNotKept(const SettingsFile& settings, const QString& path, const QString& reason);

// What the last session noted for this start.
struct LastSession {
    enum class Outcome { None, Kept, NotKept };
    Outcome outcome = Outcome::None;
    QString path;   // the kept plan, or where it should have gone
    QString reason; // why it could not be kept

    // As the status bar says it ("The unsaved plan of the last session was kept: <path>");
    // empty when there is no note.
    QString text() const;
};

// The last session's note, from wherever it was written, and forgets it.
LastSession takeLastSession(const SettingsFile& settings);

// The recovery file of a running copy called `copy` (see Autosave), and its lock file.
QString recoveryPath(const QString& copy);
QString recoveryLockPath(const QString& recoveryPath);

// Whether the copy that writes the recovery file at `path` is still running: it holds the
// lock file locked.
bool recoveryCopyRunning(const QString& path);

// A plan found in the unsaved folder.
struct FoundPlan {
    enum class Kind { Kept, Recovered };
    Kind kind = Kind::Kept;
    QString path;
    QDateTime time;   // when it was last written
    int channels = 0; // channels in use
    QString bandText;
};

// The plans kept at exit and the recovery files of copies no longer running, newest first.
// Files that are no data file, and the recovery files of running copies, are left out.
QList<FoundPlan> findPlans();

// Only the recovery files of copies no longer running, newest first.
QList<FoundPlan> findRecovered();

// Removes the recovery file of a copy no longer running, with its lock file; a running
// copy's files are left alone.
void discardRecovered(const QString& path);

} // namespace UnsavedPlan

#pragma once

#include <QString>

#include <chrono>

// The lock every change of the settings file holds, so that copies of the program and the
// tool that share one settings file take turns: a record lock (an open file description lock)
// on a lock file beside the settings file. The system drops it when its holder ends, however
// it ends, so no lock is ever stale. The holder removes the lock file as it lets go when no
// copy waits for it; a copy that finds the file removed once it has the lock takes it anew.
//
// Waiting is fair enough that a copy changing the file again and again cannot keep another
// out: a waiter first takes a second lock, the gate, and holds it while it waits for the
// lock itself; a holder that lets go must pass the gate before it may take the lock again,
// so the one waiting at the gate goes first.
//
// The lock file is opened under WriteTarget's rule, never through a link and never blocking:
// a pipe, a device or a link planted there is refused with a clear reason.
class SettingsLock {
public:
    SettingsLock() = default;
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    enum class Outcome {
        Taken,      // this copy holds the lock
        NoLockFile, // the folder takes no new file; the change itself will say why
        Busy,       // another copy held it for all of `wait`
        Unusable,   // the lock file cannot be used; `error` says why
    };

    // Takes the lock of `lockPath`, waiting at most `wait`.
    Outcome take(const QString& lockPath, std::chrono::milliseconds wait, QString* error);

    // Lets go (also done when the lock ends).
    void release();

private:
    int m_fd = -1;
    QString m_path;
};

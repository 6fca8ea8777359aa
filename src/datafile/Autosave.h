#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QTimer;
class Session;

// Keeps a modified plan in a recovery file of this running copy, so that a crash, `kill -9`
// or a power cut loses at most the last minute of work. The file is written at most Delay
// after a change (also while changes keep coming: the wait starts at the first change not yet
// written and is not restarted by later ones), and at once by saveNow(), through the atomic
// save every data file uses, with the bytes File > Save writes. Nothing is written while the
// plan equals its file or has not changed since the last write; the file goes once the plan
// equals its file again (saved, opened) and by discard() when it was kept at exit.
//
// The file is UnsavedPlan::recoveryPath(<pid>-<n>); the copy holds the lock file beside it
// with flock() while it runs, so a start can tell its file from that of a copy that died.
class Autosave : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Delay{60000};
    // A monotonic clock in milliseconds (tests give their own).
    using Clock = std::function<qint64()>;

    explicit Autosave(Session& session, QObject* parent = nullptr,
                      std::chrono::milliseconds delay = Delay, Clock clock = {});
    // Leaves the recovery file for the next start and lets go of its lock.
    ~Autosave() override;

    const QString& path() const { return m_path; }

    // Writes the plan into the recovery file now when it is modified and changed since the
    // last write; true when there was nothing to write.
    [[nodiscard]] bool saveNow(QString* error = nullptr);

    // Removes the recovery file and its lock file.
    void discard();

signals:
    // A write failed (an automatic one is tried again after Delay), or one worked.
    void failed(const QString& reason);
    void written();

private:
    void planChanged();
    void timeUp();
    [[nodiscard]] bool holdLock(QString* error);

    Session& m_session;
    std::chrono::milliseconds m_delay;
    Clock m_clock;
    QTimer* m_timer = nullptr;
    qint64 m_dueAt = 0;
    bool m_written = false;
    quint64 m_writtenGeneration = 0;
    QString m_path;
    int m_lock = -1;
};

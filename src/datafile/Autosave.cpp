/*
 * Keeps a recovery copy of the plan in a per-process file, written when a single-shot timer fires.
 * The timer is driven by the undo stack's indexChanged and cleanChanged signals. planChanged
 * removes the file once the plan is clean again, or else arms the timer for the first change not
 * yet written. timeUp writes through saveNow and, when the write fails, arms the timer again for a
 * full delay. Before its first write, saveNow takes an exclusive flock on a lock file beside the
 * recovery file and keeps that descriptor open until discard or destruction. The written
 * generation lets a call skip writing when nothing has changed.
 */
#include "datafile/Autosave.h"

#include "base/OwnFolders.h"
#include "base/WriteTarget.h"
#include "codeplug/Session.h"
#include "datafile/CodeplugFile.h"
#include "datafile/UnsavedPlan.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The name of this copy: its process number and a number that differs for each Autosave of
// the process, so that a reused process number never names an earlier copy's file.
QString newCopyName() {
    // Taking the larger of last + 1 and the clock gives increasing numbers even for two copies
    // made in one millisecond or after the clock moves back. For example, with last at 1000 and
    // the clock at 1000, the result is 1001.
    static qint64 last = 0;
    last = std::max(last + 1, QDateTime::currentMSecsSinceEpoch());
    return QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(last);
}

// A steady clock is the default, so changes to the wall clock neither hasten nor delay a write.
qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Autosave::Autosave(Session& session, QObject* parent, std::chrono::milliseconds delay, Clock clock)
    : QObject(parent), m_session(session), m_delay(delay),
      m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)),
      m_path(UnsavedPlan::recoveryPath(newCopyName())) {
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TmrAutosave"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Autosave::timeUp);
    QUndoStack& steps = m_session.history().stack();
    connect(&steps, &QUndoStack::indexChanged, this, &Autosave::planChanged);
    connect(&steps, &QUndoStack::cleanChanged, this, &Autosave::planChanged);
}

Autosave::~Autosave() {
    if (m_lock >= 0)
        ::close(m_lock);
}

void Autosave::planChanged() {
    const PlanHistory& history = m_session.history();
    // A plan back to its file's state, after a save, an open or undo to the clean point, needs no
    // recovery copy.
    if (!history.isModified()) {
        discard();
        return;
    }
    // The history's generation is unchanged since the last write, so the file on disk already
    // matches.
    if (m_written && history.generation() == m_writtenGeneration)
        return;
    // The wait runs from the first change not yet written; later changes do not push it on.
    const qint64 now = m_clock();
    // The due time is set only by the first unwritten change. With a delay of 60000, a change at
    // t=0 makes it due at 60000; a further change at t=45000 restarts the timer with the 15000 ms
    // left.
    if (!m_timer->isActive())
        m_dueAt = now + m_delay.count();
    // The 0 floor covers a clock that has already passed the due time.
    m_timer->start(int(std::max<qint64>(0, m_dueAt - now)));
}

void Autosave::timeUp() {
    if (saveNow())
        return;
    // After a failure the next try is a full delay from now, not from the first change.
    m_dueAt = m_clock() + m_delay.count();
    m_timer->start(m_delay);
}

bool Autosave::holdLock(QString* error) {
    if (m_lock >= 0)
        return true;
    // The folder must exist before the lock file can be created in it.
    if (!OwnFolders::make(UnsavedPlan::folder(), error))
        return false;
    const int fd = WriteTarget::open(UnsavedPlan::recoveryLockPath(m_path), O_RDWR | O_CREAT, 0600,
                                     error, WriteTarget::Links::Never);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call fail at once when another process holds the lock, rather than wait.
    // The descriptor is then closed, so this copy holds no lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (error)
            *error = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    // The descriptor stays open for as long as the copy runs, because closing it releases the
    // flock.
    m_lock = fd;
    return true;
}

bool Autosave::saveNow(QString* error) {
    const PlanHistory& history = m_session.history();
    // There is nothing to write, which counts as success.
    if (!history.isModified() || (m_written && history.generation() == m_writtenGeneration))
        return true;
    QString reason;
    // The lock is taken before the write, so this copy writes its recovery file only while it
    // holds the lock.
    if (!holdLock(&reason) ||
        !writePlanFile(m_path, m_session.settings(), m_session.codeplug(), &reason)) {
        if (error)
            *error = reason;
        emit failed(reason);
        return false;
    }
    m_written = true;
    m_writtenGeneration = history.generation();
    // The pending timer is stopped, since the current generation is now on disk.
    m_timer->stop();
    emit written();
    return true;
}

void Autosave::discard() {
    m_timer->stop();
    m_written = false;
    // The lock is taken before any write, so a copy that holds no lock has written no file and has
    // nothing to remove.
    if (m_lock < 0)
        return;
    // The recovery file goes first, then its lock file, and only then is the lock released.
    QFile::remove(m_path);
    QFile::remove(UnsavedPlan::recoveryLockPath(m_path));
    ::close(m_lock);
    m_lock = -1;
}

#include "datafile/UnsavedPlan.h"

#include "base/OwnFolders.h"
#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "datafile/CodeplugFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace UnsavedPlan {

namespace {

QString dataLocation() { return OwnFolders::data(); }

const QString NoteName = QStringLiteral("qelta70-unsaved-note.txt");

// Where the note for the next start may go, in the order tried: beside the unsaved folder
// (so that a folder that could not be made can still be reported), then the settings file's
// folder and the runtime folder, which are often on another disk than a full data folder.
QStringList noteFolders(const SettingsFile& settings) {
    QStringList folders{dataLocation(), QFileInfo(settings.path()).absolutePath()};
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        folders << runtime;
    folders.removeDuplicates();
    return folders;
}

const QString KeptNote = QStringLiteral("kept");
const QString FailedNote = QStringLiteral("failed");

const QString RecoveryPrefix = QStringLiteral("recovery-");
const QString LockExtension = QStringLiteral(".lock");

// The program's own names, with the date and time and the number a taken name got; only
// these are ever removed, anything else a user put there stays.
const QRegularExpression& keptName() {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:-(\\d+))?\\.") +
        DataFile::Extension + QLatin1Char('$'));
    return pattern;
}

const QRegularExpression& recoveryName() {
    static const QRegularExpression pattern(QLatin1Char('^') + RecoveryPrefix +
                                            QStringLiteral("[0-9]+-[0-9]+\\.") +
                                            DataFile::Extension + QLatin1Char('$'));
    return pattern;
}

void removeOldest(const QDir& dir) {
    // Oldest first: by date and time, then by the number a name taken that second got.
    std::vector<std::pair<std::pair<QString, int>, QString>> kept;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = keptName().match(name);
        if (match.hasMatch())
            kept.push_back(
                {{match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()},
                 name});
    }
    std::sort(kept.begin(), kept.end());
    for (std::size_t i = 0; i + MaxKept < kept.size(); ++i)
        QFile::remove(dir.filePath(kept[i].second));
}

bool writeNote(const SettingsFile& settings, const QString& outcome, const QString& path,
               const QString& reason) {
    const QString text = outcome + QLatin1Char('\n') + path + QLatin1Char('\n') + reason;
    for (const QString& folder : noteFolders(settings)) {
        if (OwnFolders::make(folder, nullptr) &&
            SafeFile::save(QDir(folder).filePath(NoteName), text.toUtf8(), nullptr))
            return true;
    }
    return false;
}

// The lock file opened without following a link and without making it; -1 when it is not
// there or cannot be opened.
int openLock(const QString& lockPath) {
    return ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
}

// A descriptor holding the lock of a copy that no longer runs, or -1 when the copy runs or its
// lock cannot be told (another user's file: left alone).
int takeDeadLock(const QString& lockPath, bool* missing) {
    const int fd = openLock(lockPath);
    *missing = fd < 0 && errno == ENOENT;
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool describe(const QString& path, FoundPlan::Kind kind, FoundPlan* found) {
    DataFile::Contents contents;
    if (!DataFile::read(path, &contents, nullptr))
        return false;
    found->kind = kind;
    found->path = path;
    found->time = QFileInfo(path).lastModified();
    found->channels = 0;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        found->channels += contents.channels.isInUse(row) ? 1 : 0;
    found->bandText = contents.bandText;
    return true;
}

QList<FoundPlan> find(bool withKept) {
    const QDir dir(folder());
    QList<FoundPlan> plans;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString path = dir.filePath(name);
        FoundPlan found;
        if (withKept && keptName().match(name).hasMatch()) {
            if (describe(path, FoundPlan::Kind::Kept, &found))
                plans << found;
        } else if (recoveryName().match(name).hasMatch() && !recoveryCopyRunning(path)) {
            if (describe(path, FoundPlan::Kind::Recovered, &found))
                plans << found;
        }
    }
    std::stable_sort(plans.begin(), plans.end(), [](const FoundPlan& a, const FoundPlan& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    return plans;
}

} // namespace

QString folder() { return QDir(dataLocation()).filePath(QStringLiteral("unsaved")); }

QString fileName(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.")) + DataFile::Extension;
}

bool keep(const SettingsFile& settings, const Codeplug& codeplug, const QDateTime& when,
          QString* path, QString* error) {
    QString reason;
    if (!createNewFile(folder(), fileName(when), settings, codeplug, path, &reason)) {
        if (error)
            *error = reason.isEmpty() ? QCoreApplication::translate("UnsavedPlan", "unknown error")
                                      : reason;
        return false;
    }
    removeOldest(QDir(folder()));
    // The plan is safe; a note that cannot be written only leaves the next start silent.
    (void)writeNote(settings, KeptNote, *path, QString());
    return true;
}

bool noteNotKept(const SettingsFile& settings, const QString& path, const QString& reason) {
    return writeNote(settings, FailedNote, path, reason);
}

QString LastSession::text() const {
    switch (outcome) {
    case Outcome::Kept:
        return QCoreApplication::translate("UnsavedPlan",
                                           "The unsaved plan of the last session was kept: %1")
            .arg(path);
    case Outcome::NotKept:
        return QCoreApplication::translate(
                   "UnsavedPlan",
                   "The unsaved plan of the last session could not be kept in %1: %2")
            .arg(path, reason);
    case Outcome::None:
        break;
    }
    return {};
}

LastSession takeLastSession(const SettingsFile& settings) {
    // The note is three short lines; anything larger is no note of this program.
    constexpr qint64 maxNoteSize = 64 * 1024;
    LastSession last;
    for (const QString& folder : noteFolders(settings)) {
        const QString note = QDir(folder).filePath(NoteName);
        QByteArray bytes;
        if (!QFileInfo::exists(note) || !SafeFile::read(note, maxNoteSize, &bytes, nullptr))
            continue;
        QFile::remove(note);
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        if (last.outcome != LastSession::Outcome::None || lines.size() < 3)
            continue;
        if (lines.at(0) == KeptNote)
            last.outcome = LastSession::Outcome::Kept;
        else if (lines.at(0) == FailedNote)
            last.outcome = LastSession::Outcome::NotKept;
        else
            continue;
        last.path = lines.at(1);
        last.reason = lines.mid(2).join(QLatin1Char(' '));
    }
    return last;
}

QString recoveryPath(const QString& copy) {
    return QDir(folder()).filePath(RecoveryPrefix + copy + QLatin1Char('.') + DataFile::Extension);
}

QString recoveryLockPath(const QString& recoveryPath) {
    const QFileInfo info(recoveryPath);
    return info.dir().filePath(info.completeBaseName() + LockExtension);
}

bool recoveryCopyRunning(const QString& path) {
    bool missing = false;
    const int fd = takeDeadLock(recoveryLockPath(path), &missing);
    if (fd >= 0)
        ::close(fd);
    return fd < 0 && !missing;
}

QList<FoundPlan> findPlans() { return find(true); }

QList<FoundPlan> findRecovered() { return find(false); }

void discardRecovered(const QString& path) {
    if (!recoveryName().match(QFileInfo(path).fileName()).hasMatch())
        return;
    const QString lockPath = recoveryLockPath(path);
    bool missing = false;
    const int fd = takeDeadLock(lockPath, &missing);
    if (fd < 0 && !missing)
        return;
    // Holding the lock, no other start takes these files for a running copy's.
    QFile::remove(path);
    if (fd >= 0) {
        QFile::remove(lockPath);
        ::close(fd);
    }
}

} // namespace UnsavedPlan

#include "datafile/UnsavedPlan.h"

#include "datafile/CodeplugFile.h"
#include "settings/OwnFolders.h"
#include "settings/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace UnsavedPlan {

namespace {

QString dataLocation() { return OwnFolders::data(); }

// The note for the next start lives beside the folder, so that a folder that could not be
// made can still be reported.
QString notePath() { return QDir(dataLocation()).filePath(QStringLiteral("unsaved-note.txt")); }

const QString KeptNote = QStringLiteral("kept");
const QString FailedNote = QStringLiteral("failed");

// The program's own names, with the date and time and the number a taken name got; only
// these are ever removed, anything else a user put there stays.
const QRegularExpression& keptName() {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:-(\\d+))?\\.") +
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

void writeNote(const QString& outcome, const QString& path, const QString& reason) {
    if (!OwnFolders::make(dataLocation(), nullptr))
        return;
    const QString text = outcome + QLatin1Char('\n') + path + QLatin1Char('\n') + reason;
    // Nowhere else to report a failure to: the next start finds no note.
    (void)SafeFile::save(notePath(), text.toUtf8(), nullptr);
}

} // namespace

QString folder() { return QDir(dataLocation()).filePath(QStringLiteral("unsaved")); }

QString fileName(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.")) + DataFile::Extension;
}

bool keep(const SettingsFile& settings, const Codeplug& codeplug, const QDateTime& when,
          QString* path, QString* error) {
    QString reason;
    const bool kept = createNewFile(folder(), fileName(when), settings, codeplug, path, &reason);
    if (kept)
        removeOldest(QDir(folder()));
    else if (reason.isEmpty())
        reason = QStringLiteral("unknown error");
    writeNote(kept ? KeptNote : FailedNote, *path, reason);
    if (error)
        *error = reason;
    return kept;
}

QString takeLastSessionNote() {
    // The note is three short lines; anything larger is no note of this program.
    constexpr qint64 maxNoteSize = 64 * 1024;
    QByteArray bytes;
    if (!QFileInfo::exists(notePath()) || !SafeFile::read(notePath(), maxNoteSize, &bytes, nullptr))
        return {};
    QFile::remove(notePath());
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return {};
    if (lines.at(0) == KeptNote)
        return QStringLiteral("The unsaved plan of the last session was kept: %1").arg(lines.at(1));
    if (lines.at(0) == FailedNote)
        return QStringLiteral("The unsaved plan of the last session could not be kept in %1: %2")
            .arg(lines.at(1), lines.mid(2).join(QLatin1Char(' ')));
    return {};
}

} // namespace UnsavedPlan

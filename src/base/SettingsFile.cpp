#include "base/SettingsFile.h"

#include "base/SafeFile.h"
#include "base/SettingsLock.h"
#include "base/SettingsMessages.h"

#include <QCoreApplication>
#include <optional>
#include <utility>

namespace {

// No settings file is this large; a larger file is read in part and never rewritten.
constexpr qint64 MaxSettingsFileSize = 4 * 1024 * 1024;

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Splits text into lines at CR LF, LF or a lone CR; a final line break starts no new line.
QList<QByteArray> splitLines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The section name of a "[name]" line, or nothing when the line is no section header. A
// header whose "]" is missing names what follows the "[".
std::optional<QByteArray> sectionName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

std::optional<QByteArray> keyName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.startsWith(';') || t.startsWith('#'))
        return std::nullopt;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

QString keyId(const QString& section, const QString& key) {
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
}

// How long a change waits for another copy of the program to finish its own.
constexpr std::chrono::milliseconds LockWait{3000};

} // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

bool SettingsFile::read(Snapshot* snapshot, QString* error) const {
    *snapshot = Snapshot();
    QByteArray bytes;
    QString reason;
    SafeFile::ReadFailure failure = SafeFile::ReadFailure::None;
    if (!SafeFile::read(m_path, MaxSettingsFileSize, &bytes, &reason, &failure)) {
        if (failure == SafeFile::ReadFailure::Missing)
            return true;
        if (failure == SafeFile::ReadFailure::TooLarge) {
            snapshot->m_whole = false; // read in part; rewriting would cut off the rest
        } else {
            if (m_unreadable.isEmpty())
                m_unreadable = SettingsMessages::cannotRead(m_path, reason);
            if (error)
                *error = m_unreadable;
            return false;
        }
    }
    const bool whole = snapshot->m_whole;
    *snapshot = Snapshot::fromBytes(std::move(bytes));
    snapshot->m_whole = whole;
    return true;
}

SettingsFile::Snapshot SettingsFile::Snapshot::fromBytes(QByteArray bytes) {
    Snapshot file;
    if (bytes.startsWith(Utf8Bom)) {
        file.m_bom = Utf8Bom;
        bytes.remove(0, Utf8Bom.size());
    }
    file.m_lines = splitLines(bytes);
    file.index();
    return file;
}

SettingsFile::Snapshot SettingsFile::snapshot() const {
    Snapshot file;
    if (!read(&file, nullptr))
        return {};
    return file;
}

// Finds every section and key once, so that an operation reading many keys (a long band list)
// does not search the file for each. The first section of a name and the first key of a name
// in it count; lines before the first section header belong to none.
void SettingsFile::Snapshot::index() {
    m_keyLines.clear();
    m_sections.clear();
    QString section;
    bool counts = false; // the section being read is the first of its name
    for (int i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionName(m_lines[i])) {
            section = QString::fromLatin1(*name).toCaseFolded();
            counts = !m_sections.contains(section);
            if (counts)
                m_sections.insert(section, {i, -1, i});
            continue;
        }
        if (!counts)
            continue;
        if (!m_lines[i].trimmed().isEmpty())
            m_sections[section].lastEntry = i;
        if (const auto name = keyName(m_lines[i])) {
            const QString id = keyId(section, QString::fromLatin1(*name));
            if (!m_keyLines.contains(id))
                m_keyLines.insert(id, i);
        }
    }
}

SettingsFile::Snapshot::Place SettingsFile::Snapshot::find(const QString& section,
                                                           const QString& key) const {
    Place place = m_sections.value(section.toCaseFolded());
    place.keyLine = m_keyLines.value(keyId(section, key), -1);
    return place;
}

QByteArray SettingsFile::Snapshot::bytes() const {
    QByteArray bytes = m_bom;
    for (const QByteArray& line : m_lines)
        bytes += line + "\r\n";
    return bytes;
}

namespace {
QString readForm(QByteArray value) {
    const qsizetype zero = value.indexOf('\0');
    if (zero >= 0)
        value.truncate(zero);
    return QString::fromLatin1(value.left(SettingsFile::MaxReadLength)).trimmed();
}

// A value never breaks the file's lines: a line break inside it is stored as a blank.
QByteArray writtenForm(const QString& value) {
    QByteArray bytes = value.left(SettingsFile::MaxWriteLength).toLatin1();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}
} // namespace

QString SettingsFile::storedForm(const QString& value) { return readForm(writtenForm(value)); }

QString SettingsFile::Snapshot::value(const QString& section, const QString& key) const {
    const int keyLine = find(section, key).keyLine;
    if (keyLine < 0)
        return {};
    const QByteArray& line = m_lines[keyLine];
    return readForm(line.mid(line.indexOf('=') + 1));
}

void SettingsFile::Snapshot::setValue(const QString& section, const QString& key,
                                      const QString& value) {
    const QByteArray entry = key.toLatin1() + '=' + writtenForm(value);
    const Place place = find(section, key);
    if (place.keyLine >= 0) {
        m_lines[place.keyLine] = entry;
        return; // no line moved
    }
    if (place.sectionLine >= 0) {
        m_lines.insert(place.lastEntry + 1, entry);
    } else {
        m_lines.append('[' + section.toLatin1() + ']');
        m_lines.append(entry);
    }
    index();
}

QString SettingsFile::value(const QString& section, const QString& key) const {
    return snapshot().value(section, key);
}

bool SettingsFile::change(const Edit& edit, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = SettingsMessages::notSaved(m_path, reason);
        return false;
    };
    if (!m_unreadable.isEmpty()) {
        if (error)
            *error = m_unreadable;
        return false;
    }
    // A file that is not the user's to replace is refused before a lock file is made for it.
    QString reason;
    if (!SafeFile::mayReplace(m_path, &reason)) {
        Snapshot unused;
        if (!read(&unused, error)) // a file that cannot be read is said to be so
            return false;
        return fail(reason);
    }
    // A folder that refuses the lock file refuses the new settings file too: the read or the
    // save then says why in the system's words.
    SettingsLock lock;
    QString lockProblem;
    switch (lock.take(m_path + QStringLiteral(".lock"), LockWait, &lockProblem)) {
    case SettingsLock::Outcome::Taken:
    case SettingsLock::Outcome::NoLockFile:
        break;
    case SettingsLock::Outcome::Busy:
        return fail(QCoreApplication::translate(
            "SettingsFile", "another copy of the program keeps the file locked"));
    case SettingsLock::Outcome::Unusable:
        return fail(lockProblem);
    }

    Snapshot file;
    if (!read(&file, error))
        return false;
    if (!file.m_whole)
        return fail(QCoreApplication::translate("SettingsFile",
                                                "the file is too large to be a settings file"));
    if (!edit(file))
        return true;
    return SafeFile::save(m_path, file.bytes(), &reason) || fail(reason);
}

bool SettingsFile::setValue(const QString& section, const QString& key, const QString& value,
                            QString* error) {
    return change(
        [&](Snapshot& file) {
            file.setValue(section, key, value);
            return true;
        },
        error);
}

#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <optional>

namespace {

constexpr qint64 MaxSettingsFileSize = 4 * 1024 * 1024;

// The file's lines without their line ends. A file larger than any settings file could be is
// read only in part; `whole` says whether all of it was read.
QList<QByteArray> readLines(const QString& path, bool* whole = nullptr) {
    QFile file(path);
    if (whole)
        *whole = true;
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.read(MaxSettingsFileSize);
    if (whole)
        *whole = file.atEnd();
    if (data.isEmpty())
        return {};
    QList<QByteArray> lines = data.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // the text ended with a line break
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The section name of a "[name]" line, or nothing when the line is no section header.
std::optional<QByteArray> sectionName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const int close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

std::optional<QByteArray> keyName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.startsWith(';') || t.startsWith('#'))
        return std::nullopt;
    const int eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QByteArray& a, const QString& b) {
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

struct Location {
    int sectionLine = -1; // the header line of the section, -1 when missing
    int keyLine = -1;     // the key's line, -1 when missing
    int lastEntry = -1;   // last non-blank line of the section, where a new key goes after
};

Location locate(const QList<QByteArray>& lines, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (inSection)
                break; // the first section of that name is the one used
            inSection = sameName(*name, section);
            if (inSection)
                loc.sectionLine = loc.lastEntry = i;
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            loc.lastEntry = i;
        if (const auto name = keyName(lines[i]); name && sameName(*name, key)) {
            loc.keyLine = i;
            break;
        }
    }
    return loc;
}

} // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QString SettingsFile::ReadIni(const QString& section, const QString& key) const {
    const QList<QByteArray> lines = readLines(m_path);
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return {};
    const QByteArray& line = lines[loc.keyLine];
    QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    const int zero = value.indexOf(QChar(0));
    if (zero >= 0)
        value.truncate(zero);
    return value.left(MaxReadLength).trimmed();
}

bool SettingsFile::fail(const QString& reason) {
    m_lastError = reason;
    if (m_onFailure)
        m_onFailure(reason);
    return false;
}

bool SettingsFile::WriteIni(const QString& section, const QString& key, const QString& value) {
    bool whole = true;
    QList<QByteArray> lines = readLines(m_path, &whole);
    if (!whole) // rewriting would cut off what was not read
        return fail(QStringLiteral("the file is too large to be a settings file"));
    const QByteArray entry = key.toUtf8() + '=' + value.left(MaxWriteLength).toUtf8();
    const Location loc = locate(lines, section, key);
    if (loc.keyLine >= 0) {
        lines[loc.keyLine] = entry;
    } else if (loc.sectionLine >= 0) {
        lines.insert(loc.lastEntry + 1, entry);
    } else {
        lines.append('[' + section.toUtf8() + ']');
        lines.append(entry);
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    for (const QByteArray& line : lines) {
        file.write(line);
        file.write("\r\n");
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString defaultSettingsPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(SettingsFileName);
}

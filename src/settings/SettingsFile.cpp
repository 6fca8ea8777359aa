#include "SettingsFile.h"

#include "SafeFile.h"

#include <QSet>

#include <optional>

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

bool sameName(const QByteArray& a, const QString& b) {
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

QString keyId(const QString& section, const QString& key) {
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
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

SettingsFile::Snapshot SettingsFile::snapshot() const {
    Snapshot snapshot;
    SafeFile::ReadResult file = SafeFile::read(m_path, MaxSettingsFileSize);
    if (file.status != SafeFile::ReadStatus::Ok)
        return snapshot;
    snapshot.m_whole = file.whole;
    if (file.bytes.startsWith(Utf8Bom)) {
        snapshot.m_bom = Utf8Bom;
        file.bytes.remove(0, Utf8Bom.size());
    }
    snapshot.m_lines = splitLines(file.bytes);
    snapshot.index();
    return snapshot;
}

// Finds every key once, so that an operation reading many keys (a long band list) does not
// search the file for each. As locate() does, the first section of a name and the first key
// of a name in it count.
void SettingsFile::Snapshot::index() {
    QSet<QString> sectionsSeen;
    QString section;
    bool counts = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionName(m_lines[i])) {
            section = QString::fromLatin1(*name).toCaseFolded();
            counts = !sectionsSeen.contains(section);
            sectionsSeen.insert(section);
            continue;
        }
        if (!counts)
            continue;
        if (const auto name = keyName(m_lines[i])) {
            const QString id = keyId(section, QString::fromLatin1(*name));
            if (!m_keyLines.contains(id))
                m_keyLines.insert(id, i);
        }
    }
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
    const int keyLine = m_keyLines.value(keyId(section, key), -1);
    if (keyLine < 0)
        return {};
    const QByteArray& line = m_lines[keyLine];
    return readForm(line.mid(line.indexOf('=') + 1));
}

QString SettingsFile::ReadIni(const QString& section, const QString& key) const {
    return snapshot().value(section, key);
}

bool SettingsFile::fail(const QString& reason) {
    m_lastError = reason;
    if (m_onFailure)
        m_onFailure(reason);
    return false;
}

bool SettingsFile::WriteIni(const QString& section, const QString& key, const QString& value) {
    Snapshot file = snapshot();
    if (!file.m_whole) // rewriting would cut off what was not read
        return fail(QStringLiteral("the file is too large to be a settings file"));
    QList<QByteArray>& lines = file.m_lines;
    const QByteArray entry = key.toLatin1() + '=' + writtenForm(value);
    const Location loc = locate(lines, section, key);
    if (loc.keyLine >= 0) {
        lines[loc.keyLine] = entry;
    } else if (loc.sectionLine >= 0) {
        lines.insert(loc.lastEntry + 1, entry);
    } else {
        lines.append('[' + section.toLatin1() + ']');
        lines.append(entry);
    }

    QByteArray bytes = file.m_bom;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    const QString error = SafeFile::save(m_path, bytes);
    return error.isEmpty() || fail(error);
}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The program's settings file: sections of "key=value" lines, read and written one key at a
// time. Section and key names match without regard to letter case. Every call reads the file
// by its path; nothing is cached, so an edit made by hand between two calls is seen.
//
// The file is 8-bit text: every byte of a value is kept as it is (read and written as
// Latin-1, as the data files are). Lines may end in CR LF, LF or CR alone, and a UTF-8
// byte-order mark is accepted. Writing keeps every line the program does not own byte for
// byte, writes CR LF line ends and replaces the file atomically, so a failed or interrupted
// write never leaves a cut-off settings file behind. Only a regular file (or a link to one) is
// read or written; anything else, such as a link to /dev/null, reads as empty and refuses
// every write.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return m_path; }

    // One reading of the file, for an operation that looks up many keys.
    class Snapshot {
    public:
        // The key's value without surrounding blanks, at most 127 characters; the empty text
        // when the section or the key is missing.
        QString value(const QString& section, const QString& key) const;

    private:
        friend class SettingsFile;
        void index();
        QList<QByteArray> m_lines;
        QHash<QString, int> m_keyLines; // the line of each key, by folded section and key
        QByteArray m_bom;
        bool m_whole = true;
    };
    Snapshot snapshot() const;

    // The key's value as Snapshot::value gives it; the empty text also when the file is
    // missing or unreadable. Never fails.
    QString ReadIni(const QString& section, const QString& key) const;

    // Stores the value (at most 128 characters), creating file, section and key as needed.
    // Returns false when the file could not be written; lastError() then says why and the
    // failure handler, when one is set, is told.
    [[nodiscard]] bool WriteIni(const QString& section, const QString& key, const QString& value);

    // The reason the last failed write gave.
    const QString& lastError() const { return m_lastError; }

    // Called with the reason of every failed write, so that one place can tell the user.
    using FailureHandler = std::function<void(const QString& reason)>;
    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

    static constexpr int MaxReadLength = 127;
    static constexpr int MaxWriteLength = 128;

    // What reading back a written value gives: cut to what is stored and read, at a NUL, line
    // breaks as blanks, and without surrounding blanks.
    static QString storedForm(const QString& value);

private:
    bool fail(const QString& reason);

    QString m_path;
    QString m_lastError;
    FailureHandler m_onFailure;
};

// The settings file's name; settings/SettingsLocation.h says in which folder it is.
inline const QString SettingsFileName = QStringLiteral("QELTA70.ini");

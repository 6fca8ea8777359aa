#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The program's settings file: sections of "key=value" lines, read and written one key at a
// time. Section and key names match without regard to letter case; when a name is there twice,
// the first section of that name and the first key of that name in it count, for reading and
// writing alike. Every call reads the file by its path; nothing is cached, so an edit made by
// hand between two calls is seen.
//
// The file is 8-bit text: every byte of a value is kept as it is (read and written as
// Latin-1, as the data files are). Lines may end in CR LF, LF or CR alone, and a UTF-8
// byte-order mark is accepted. Writing keeps every line the program does not own byte for
// byte, writes CR LF line ends and replaces the file atomically, so a failed or interrupted
// write never leaves a cut-off settings file behind.
//
// A file that is there but cannot be read (no permission, or no regular file, such as a link
// to /dev/null) is never taken for an empty one: it reads as empty, and from then on this
// object writes nothing to it for as long as it lives.
//
// Every change holds a lock beside the file (the file's name with ".lock") and reads the file
// afresh under it, so that two copies of the program changing the file at once both keep
// their change.
//
// Failures come back as a text that can be shown as it is (SettingsMessages), naming the file.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return m_path; }

    // One reading of the file, for an operation that looks up or changes many keys.
    class Snapshot {
    public:
        // The key's value without surrounding blanks, at most 127 characters; the empty text
        // when the section or the key is missing.
        QString value(const QString& section, const QString& key) const;

        // Stores the value (at most 128 characters) in this reading, creating section and key
        // as needed; SettingsFile::change writes it.
        void setValue(const QString& section, const QString& key, const QString& value);

        // The reading of a file's bytes, and the bytes a change writes for this reading.
        static Snapshot fromBytes(QByteArray bytes);
        QByteArray bytes() const;

    private:
        friend class SettingsFile;
        // Where a key is, or where it goes.
        struct Place {
            int sectionLine = -1; // the header line of the section, -1 when missing
            int keyLine = -1;     // the key's line, -1 when missing
            int lastEntry = -1;   // last non-blank line of the section, where a new key goes
        };
        Place find(const QString& section, const QString& key) const;
        void index();

        QList<QByteArray> m_lines;
        QHash<QString, int> m_keyLines;   // the line of each key, by folded section and key
        QHash<QString, Place> m_sections; // header and last entry of each folded section name
        QByteArray m_bom;
        bool m_whole = true;
    };

    // Reads the file. A missing file reads as empty; a file that is there but cannot be read
    // fails (and is not written from then on).
    [[nodiscard]] bool read(Snapshot* snapshot, QString* error) const;

    // The file as read() gives it, and empty when it cannot be read: for the reads that go on
    // with the default settings.
    Snapshot snapshot() const;

    // The key's value as Snapshot::value gives it; the empty text also when the file is
    // missing or unreadable. Never fails.
    QString value(const QString& section, const QString& key) const;

    // Changes the file: under the lock, reads it afresh, lets `edit` change that reading, and
    // saves it when `edit` returns true (false leaves the file as it is and is no failure).
    using Edit = std::function<bool(Snapshot& file)>;
    [[nodiscard]] bool change(const Edit& edit, QString* error);

    // Stores one value as Snapshot::setValue does, creating file, section and key as needed.
    [[nodiscard]] bool setValue(const QString& section, const QString& key, const QString& value,
                                QString* error);

    static constexpr int MaxReadLength = 127;
    static constexpr int MaxWriteLength = 128;

    // What reading back a written value gives: cut to what is stored and read, at a NUL, line
    // breaks as blanks, and without surrounding blanks.
    static QString storedForm(const QString& value);

private:
    QString m_path;
    // Why the file cannot be read, once a read found so; nothing is written from then on.
    mutable QString m_unreadable;
};

// The settings file's name; settings/SettingsLocation.h says in which folder it is.
inline const QString SettingsFileName = QStringLiteral("QELTA70.ini");

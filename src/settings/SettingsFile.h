#pragma once

#include <QByteArray>
#include <QString>

// The program's settings file: sections of "key=value" lines, read and written one key at a
// time. Section and key names match without regard to letter case. Every call opens the file
// by its path; nothing is cached, so an edit made by hand between two calls is seen.
//
// Writing keeps every line the program does not own byte for byte, writes CR LF line ends
// (LF-only lines are accepted on reading) and replaces the file atomically, so a crash during
// a write never leaves a cut-off settings file behind.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return m_path; }

    // The key's value without surrounding blanks, at most 127 characters; the empty text when
    // the file, the section or the key is missing. Never fails.
    QString ReadIni(const QString& section, const QString& key) const;

    // Stores the value (at most 128 characters), creating file, section and key as needed.
    // Returns false when the file could not be written.
    bool WriteIni(const QString& section, const QString& key, const QString& value) const;

    static constexpr int MaxReadLength = 127;
    static constexpr int MaxWriteLength = 128;

private:
    QString m_path;
};

// The settings file beside the executable.
QString defaultSettingsPath();

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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

private:
    bool fail(const QString& reason);

    QString m_path;
    QString m_lastError;
    FailureHandler m_onFailure;
};

// The settings file's name, and its place beside the executable.
inline const QString SettingsFileName = QStringLiteral("QELTA70.ini");
QString defaultSettingsPath();

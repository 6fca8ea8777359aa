#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder of the test's own that an XDG variable (XDG_DATA_HOME, XDG_RUNTIME_DIR) names while
// it lives, so that what the program keeps there never reaches the real home or another test.
class TempXdgFolder {
public:
    explicit TempXdgFolder(const char* variable)
        : m_variable(variable), m_wasSet(qEnvironmentVariableIsSet(variable)),
          m_saved(qgetenv(variable)) {
        qputenv(variable, QFile::encodeName(m_folder.path()));
    }
    ~TempXdgFolder() {
        if (m_wasSet)
            qputenv(m_variable, m_saved);
        else
            qunsetenv(m_variable);
    }
    TempXdgFolder(const TempXdgFolder&) = delete;
    TempXdgFolder& operator=(const TempXdgFolder&) = delete;

    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    const char* m_variable;
    bool m_wasSet;
    QByteArray m_saved;
};

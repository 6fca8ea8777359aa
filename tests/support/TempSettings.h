#pragma once

#include "base/SettingsFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A temporary folder holding a settings file, with helpers to seed and inspect its bytes.
class TempSettings {
public:
    QString path() const { return m_dir.filePath(SettingsFileName); }
    QString dir() const { return m_dir.path(); }

    void write(const QByteArray& bytes) const {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    QByteArray bytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool exists() const { return QFile::exists(path()); }

private:
    QTemporaryDir m_dir;
};

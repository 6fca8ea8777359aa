#pragma once

#include "datafile/DataFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

// The sample data files in tests/datafile/fixtures. A file's name says what reading it gives:
// "ok-*" files are read, "damaged-*" files are refused as not being a data file.
namespace Fixtures {

inline QString path(const QString& name) {
    return QDir(QStringLiteral(DATAFILE_FIXTURES)).filePath(name);
}

inline QByteArray bytes(const QString& name) {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the fixtures that match a wildcard pattern, in name order.
inline std::vector<QString> names(const QString& pattern = QStringLiteral("*")) {
    const QStringList list =
        QDir(QStringLiteral(DATAFILE_FIXTURES)).entryList({pattern}, QDir::Files, QDir::Name);
    return {list.cbegin(), list.cend()};
}

// What reading the fixture gives, by its name; a name of neither kind fails the test.
inline DataFile::ReadStatus expectedStatus(const QString& name) {
    if (name.startsWith(QLatin1String("ok-")))
        return DataFile::ReadStatus::Ok;
    if (!name.startsWith(QLatin1String("damaged-")))
        ADD_FAILURE() << name.toStdString() << " starts with neither ok- nor damaged-";
    return DataFile::ReadStatus::IncorrectType;
}

// The test name for a fixture: "damaged-cut-after-line-50.QL7" gives
// "damaged_cut_after_line_50".
inline std::string testName(const ::testing::TestParamInfo<QString>& info) {
    std::string name = QFileInfo(info.param).completeBaseName().toStdString();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

} // namespace Fixtures

#include "datafile/ReadBackup.h"
#include "TempSettings.h"
#include "TempXdgFolder.h"
#include "base/SettingsFile.h"
#include "codeplug/Codeplug.h"
#include "datafile/DataFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Backups go into the data location of a folder of this test, never into the real home.
class ReadBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(ReadBackup::folder()));
        ASSERT_TRUE(ReadBackup::folder().startsWith(m_home.path()));
    }

    static QString inFolder(const QString& name) {
        return QDir(ReadBackup::folder()).filePath(name);
    }
    static void put(const QString& name, const QDateTime& changed) {
        QFile file(inFolder(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("part of a backup");
        ASSERT_TRUE(file.flush()); // so that closing it changes it no more
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    static QStringList names() {
        return QDir(ReadBackup::folder())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempSettings settings;
    Codeplug codeplug;

private:
    TempXdgFolder m_home{"XDG_DATA_HOME"};
};

TEST_F(ReadBackupTest, ABackupGoesIntoTheFolderAndReadsBack) {
    const QDateTime when(QDate(2026, 12, 12), QTime(18, 30, 5));
    QString path;
    QString error;
    ASSERT_TRUE(ReadBackup::save(SettingsFile(settings.path()), codeplug, when, &path, &error))
        << error.toStdString();
    EXPECT_EQ(path, inFolder("2026-12-12_18-30-05_no-band.QL7"));
    DataFile::Contents read;
    EXPECT_TRUE(DataFile::read(path, &read, &error)) << error.toStdString();
}

// A backup killed at its last step leaves its hidden temporary behind; since every backup has
// a new name, no later save of the same name would ever remove it.
TEST_F(ReadBackupTest, LeftoversOfKilledBackupsGoOnceTheyAreAMinuteOld) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString old = ".2026-12-12_18-30-05_400-470MHz.QL7.qelta70-save-Ab12Cd";
    const QString recent = ".2026-12-12_18-31-00_400-470MHz.QL7.qelta70-save-Zz99zz";
    const QString earlier = "2026-12-12_18-30-05_400-470MHz.QL7";
    put(old, now.addSecs(-90));
    put(recent, now.addSecs(-10)); // a backup of another copy may be under way
    put(earlier, now.addSecs(-90));
    QString path;
    QString error;
    ASSERT_TRUE(ReadBackup::save(SettingsFile(settings.path()), codeplug,
                                 QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)), &path, &error))
        << error.toStdString();
    EXPECT_EQ(names(), QStringList({recent, earlier, "2026-12-13_09-00-00_no-band.QL7"}));
}

} // namespace

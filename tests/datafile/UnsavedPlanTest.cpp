#include "datafile/UnsavedPlan.h"
#include "TempSettings.h"
#include "codeplug/Codeplug.h"
#include "datafile/CodeplugFile.h"
#include "settings/SettingsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Kept plans go into the data location of a folder of this test, never into the real home.
class UnsavedPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        ASSERT_TRUE(UnsavedPlan::folder().startsWith(m_home.path()));
        codeplug.fillNewChannel(5, "433.12500");
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_savedHome); }

    static QStringList names() {
        return QDir(UnsavedPlan::folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool keep(const QDateTime& when, QString* path = nullptr) {
        QString kept;
        QString error;
        const bool ok = UnsavedPlan::keep(SettingsFile(settings.path()), codeplug, when,
                                          path ? path : &kept, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    TempSettings settings;
    Codeplug codeplug;
    QTemporaryDir m_home;

private:
    QByteArray m_savedHome;
};

const QDateTime Noon(QDate(2026, 12, 12), QTime(12, 0, 0));

TEST_F(UnsavedPlanTest, AKeptPlanHoldsWhatSaveWritesAndTheNextStartIsToldOnce) {
    QString path;
    ASSERT_TRUE(keep(Noon, &path));
    EXPECT_EQ(path, QDir(UnsavedPlan::folder()).filePath("2026-12-12_12-00-00.QL7"));
    const QString saved = m_home.filePath("saved.QL7");
    QString error;
    ASSERT_TRUE(Create_File(saved, SettingsFile(settings.path()), codeplug, &error));
    EXPECT_EQ(bytesOf(path), bytesOf(saved));
    EXPECT_EQ(UnsavedPlan::takeLastSessionNote(),
              "The unsaved plan of the last session was kept: " + path);
    EXPECT_EQ(UnsavedPlan::takeLastSessionNote(), "");
}

TEST_F(UnsavedPlanTest, TheNewestTwentyStayAndOtherFilesAreLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(UnsavedPlan::folder()));
    QFile own(QDir(UnsavedPlan::folder()).filePath("my notes.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    for (int i = 0; i < 23; ++i)
        ASSERT_TRUE(keep(Noon.addSecs(i)));
    // Two in the same second: the second one is the newer.
    ASSERT_TRUE(keep(Noon.addSecs(22)));
    const QStringList left = names();
    ASSERT_EQ(left.size(), UnsavedPlan::MaxKept + 1);
    EXPECT_TRUE(left.contains("my notes.txt"));
    EXPECT_EQ(left.first(), "2026-12-12_12-00-04.QL7");
    EXPECT_TRUE(left.contains("2026-12-12_12-00-22-2.QL7"));
    EXPECT_TRUE(left.contains("2026-12-12_12-00-22.QL7"));
}

TEST_F(UnsavedPlanTest, AFolderThatCannotBeMadeIsReportedOnTheNextStart) {
    // A file where the folder should be: not even root can make the folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(UnsavedPlan::folder()).path()));
    QFile blocker(UnsavedPlan::folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString path;
    QString error;
    EXPECT_FALSE(UnsavedPlan::keep(SettingsFile(settings.path()), codeplug, Noon, &path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(UnsavedPlan::takeLastSessionNote(),
              "The unsaved plan of the last session could not be kept in " + path + ": " + error);
}

TEST_F(UnsavedPlanTest, NoNoteWithoutAKeep) { EXPECT_EQ(UnsavedPlan::takeLastSessionNote(), ""); }

} // namespace

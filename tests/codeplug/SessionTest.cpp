/*
 * Checks Session's handling of its settings file and its band. A write failure noted through
 * noteSettingsProblem emits settingsNotSaved only for the first note and is kept as
 * settingsProblem. Working settings raise nothing, and setBand signals and keeps both the text and
 * the source.
 */
#include "codeplug/Session.h"
#include "TempSettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(Session, SettingsProblemsAreNotedOnceAsTheSettingsFileGaveThem) {
    TempSettings temp;
    temp.write("not a folder"); // so nothing can be created inside it, not even by root
    Session session(temp.path() + "/QELTA70.ini");
    QSignalSpy notSaved(&session, &Session::settingsNotSaved);

    QString first;
    QString second;
    // Two failed writes give two messages; the spy must still see one signal, carrying the first
    // text.
    EXPECT_FALSE(session.settings().setValue("Option", "COM", "2", &first));
    session.noteSettingsProblem(first);
    EXPECT_FALSE(session.settings().setValue("Option", "COM", "3", &second));
    session.noteSettingsProblem(second);

    ASSERT_EQ(notSaved.size(), 1);
    EXPECT_EQ(first, "Settings cannot be read: " + temp.path() +
                         "/QELTA70.ini: Not a directory; they are not being saved");
    EXPECT_EQ(notSaved.first().first().toString(), first);
    EXPECT_EQ(session.settingsProblem(), first);
}

TEST(Session, WorkingSettingsRaiseNoProblem) {
    TempSettings temp;
    Session session(temp.path());
    QSignalSpy notSaved(&session, &Session::settingsNotSaved);
    QString error;
    EXPECT_TRUE(session.settings().setValue("Option", "COM", "2", &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(notSaved.isEmpty());
    EXPECT_TRUE(session.settingsProblem().isEmpty());
    // A const reference calls the const settings() to read back the stored value.
    const Session& held = session;
    EXPECT_EQ(held.settings().value("Option", "COM"), "2");
}

TEST(Session, BandChangesAreSignalled) {
    TempSettings temp;
    Session session(temp.path());
    QSignalSpy changed(&session, &Session::bandChanged);
    session.setBand("136-174MHz", BandSource::DataFile);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(session.bandText(), "136-174MHz");
    EXPECT_EQ(session.bandSource(), BandSource::DataFile);
}

} // namespace

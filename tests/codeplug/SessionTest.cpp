#include "codeplug/Session.h"
#include "TempSettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(Session, FailedSettingsWritesAreReportedOnceWithTheReason) {
    TempSettings temp;
    temp.write("not a folder"); // so nothing can be created inside it, not even by root
    Session session(temp.path() + "/QELTA70.ini");
    QSignalSpy notSaved(&session, &Session::settingsNotSaved);

    EXPECT_FALSE(session.settings().WriteIni("Option", "COM", "2"));
    EXPECT_FALSE(session.settings().WriteIni("Option", "COM", "3"));

    ASSERT_EQ(notSaved.size(), 1);
    const QString reason = notSaved.first().first().toString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(reason, session.settings().lastError());
    EXPECT_EQ(session.settingsProblem(), reason);
}

TEST(Session, WorkingSettingsRaiseNoProblem) {
    TempSettings temp;
    Session session(temp.path());
    QSignalSpy notSaved(&session, &Session::settingsNotSaved);
    EXPECT_TRUE(session.settings().WriteIni("Option", "COM", "2"));
    EXPECT_TRUE(notSaved.isEmpty());
    EXPECT_TRUE(session.settingsProblem().isEmpty());
}

TEST(Session, BandChangesAreSignalled) {
    TempSettings temp;
    Session session(temp.path());
    QSignalSpy changed(&session, &Session::bandChanged);
    session.setBand("136-174MHz", CaptionStyle::DataFile);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(session.bandText(), "136-174MHz");
    EXPECT_EQ(session.captionStyle(), CaptionStyle::DataFile);
}

} // namespace

/*
 * Drives the Model Information dialog through the channel window fixture. It checks what a band
 * choice does to the channel grid, the frame caption and the stored "listlast" index in section
 * "0" of the settings file. Each test calls chooseBand, which opens the dialog modally, copies the
 * offered bands and the preselected one, then presses a button. The test then inspects the
 * recorded prompts, the cells, the caption and the settings. The cases cover the Yes/No warning,
 * an unusable settings path, damaged or extended band lists and stored indexes that are not plain
 * integers.
 */
#include "ChannelWindowFixture.h"
#include "base/SettingsFile.h"

#include <QPushButton>

namespace {

// Adds a helper that runs the dialog and a reader for the stored band index on top of the channel
// window fixture.
class ModelWindowTest : public ChannelWindowFixture {
protected:
    // Opens Model > Model Information, notes the offered bands, picks `band` and presses
    // the button named `button`.
    QStringList chooseBand(const QString& band, const char* button = "Command1") {
        QStringList offered;
        // The lambda runs while the modal dialog is open, so the combo is read before anything in
        // it is changed and `offered` is the list exactly as it opened.
        withModal(action("MDIModelInf"), [&](QWidget* dialog) {
            auto* list = dialog->findChild<QComboBox*>("CboBand");
            for (int i = 0; i < list->count(); ++i)
                offered << list->itemText(i);
            // Taken before setCurrentIndex so tests can tell which band the stored listlast
            // preselected.
            selectedWhenOpened = list->currentText();
            // An empty band leaves the preselection alone, so only the button press acts.
            if (!band.isEmpty())
                list->setCurrentIndex(list->findText(band));
            dialog->findChild<QPushButton*>(button)->click();
        });
        return offered;
    }
    // Builds a new SettingsFile on the temp path at each call and reads key "listlast" of section
    // "0".
    QString listlast() { return SettingsFile(temp.path()).value("0", "listlast"); }

    // Written by chooseBand at each call; holds the combo text at the moment the dialog opened.
    QString selectedWhenOpened;
};

TEST_F(ModelWindowTest, ChoosingABandAndYesClearsTheChannels) {
    fillChannel(1, "435.02500");
    prompts.answer(QMessageBox::Yes);
    const QStringList offered = chooseBand("136-174MHz");
    EXPECT_EQ(offered, QStringList({"136-174MHz", "400-470MHz", "400-430MHz", "430-470MHz"}));
    EXPECT_EQ(selectedWhenOpened, "400-470MHz");
    ASSERT_EQ(prompts.messages().size(), 1);
    const MessageRequest& question = prompts.messages().first();
    EXPECT_EQ(question.caption, "Warning");
    EXPECT_EQ(question.text, "The frequency data will be cleared.");
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(cell(1, ColRxFrequency), "");
    // The caption shows the chosen band in brackets after the model name.
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [136-174MHz]");
    // "136-174MHz" is first in the offered list, so the stored index is "0".
    EXPECT_EQ(listlast(), "0");
}

TEST_F(ModelWindowTest, AnsweringNoKeepsChannelsButChangesTheBand) {
    fillChannel(1, "435.02500");
    codeplug().setFeature(Feature::Squelch, 7);
    prompts.answer(QMessageBox::No);
    chooseBand("430-470MHz");
    // Answering No keeps the channel row and the squelch feature; only the band changes.
    EXPECT_EQ(cell(1, ColRxFrequency), "435.02500");
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [430-470MHz]");
    // "430-470MHz" is at position 3 of the four default bands, hence "3".
    EXPECT_EQ(listlast(), "3");
    EXPECT_EQ(codeplug().features().index(Feature::Squelch), 7);
}

TEST_F(ModelWindowTest, ABandThatCannotBeStoredStillShowsInTheCaption) {
    // A plain file sits where the settings folder should be, so the settings file cannot be
    // written; the caption must still change while the session keeps a settings problem.
    temp.write("not a folder"); // the settings file cannot be created inside it
    settingsPath = temp.path() + "/QELTA70.ini";
    start();
    prompts.answer(QMessageBox::No);
    chooseBand("136-174MHz");
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [136-174MHz]");
    EXPECT_FALSE(frame->session().settingsProblem().isEmpty());
}

TEST_F(ModelWindowTest, AStoredIndexWrittenAsADecimalSelectsThatBand) {
    // "2.0" still selects index 2, "400-430MHz"; Command2 closes the dialog without a choice.
    ASSERT_TRUE(SettingsFile(temp.path()).setValue("0", "listlast", "2.0", nullptr));
    chooseBand({}, "Command2");
    EXPECT_EQ(selectedWhenOpened, "400-430MHz");
}

// Re-choosing the band already selected with Command1, and choosing another with Command2, must
// both leave the prompts, the settings bytes, the caption and the channels untouched.
TEST_F(ModelWindowTest, SameBandOrCancelAsksNothingAndStoresNothing) {
    fillChannel(1, "435.02500");
    const QByteArray before = temp.bytes();
    chooseBand("400-470MHz");
    chooseBand("136-174MHz", "Command2");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(temp.bytes(), before);
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
    EXPECT_EQ(cell(1, ColRxFrequency), "435.02500");
}

TEST_F(ModelWindowTest, AppendedBandIsOffered) {
    SettingsFile settings(temp.path());
    // BAND4 together with listcount 4 extends the list to five entries, with the new band last.
    ASSERT_TRUE(settings.setValue("0", "BAND4", "350-390MHz", nullptr));
    ASSERT_TRUE(settings.setValue("0", "listcount", "4", nullptr));
    const QStringList offered = chooseBand("");
    EXPECT_EQ(offered.size(), 5);
    EXPECT_EQ(offered.last(), "350-390MHz");
}

TEST_F(ModelWindowTest, DamagedListFallsBackToTwoBands) {
    const struct {
        const char* listcount;
        const char* listlast;
        QStringList offered;
    } cases[] = {
        {nullptr, "1", {"136-174MHz", "400-470MHz"}},
        {"x", "1", {"136-174MHz", "400-470MHz"}},
        {"1", "7", {"136-174MHz", "400-470MHz", "136-174MHz", "400-470MHz"}},
        {"1", "", {"136-174MHz", "400-470MHz", "136-174MHz", "400-470MHz"}},
    };
    // Each pass rewrites the whole settings file in CR LF form with BAND0 and BAND1. A missing or
    // non-numeric listcount yields just those two bands. With listcount "1", an out-of-range or
    // empty listlast yields the two bands followed by the same two again.
    for (const auto& c : cases) {
        temp.write(QByteArray("[Option]\r\nCOM=1\r\n[0]\r\nlistlast=") + c.listlast +
                   "\r\nBAND0=136-174MHz\r\nBAND1=400-470MHz\r\n" +
                   (c.listcount ? QByteArray("listcount=") + c.listcount + "\r\n" : ""));
        // The streamed values name the failing case.
        EXPECT_EQ(chooseBand(""), c.offered) << c.listcount << " " << c.listlast;
        // In every damaged case the dialog still opens on "400-470MHz".
        EXPECT_EQ(selectedWhenOpened, "400-470MHz");
    }
}

TEST_F(ModelWindowTest, NonNumericStoredSelectionCountsAsChanged) {
    // "abc" matches no band index, so even "430-470MHz" counts as a change: one question is asked
    // and "3" is stored.
    ASSERT_TRUE(SettingsFile(temp.path()).setValue("0", "listlast", "abc", nullptr));
    prompts.answer(QMessageBox::No);
    chooseBand("430-470MHz");
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(listlast(), "3");
}

} // namespace

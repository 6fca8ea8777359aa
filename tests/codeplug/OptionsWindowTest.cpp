/*
 * Checks the Optional Features window that the frame holds: each combo's items, default index,
 * non-editable state and buddy label, its two-column layout, and that selections reach the
 * codeplug's feature settings and come back from them. SetUp starts the frame and takes its
 * optionsWindow. Tests that need the window visible or laid out first open it with the MDIEditOPT
 * action.
 */
#include "codeplug/gui/OptionsWindow.h"
#include "FrameFixture.h"
#include "codeplug/Codeplug.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

class OptionsWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        start();
        // The window is taken from the frame only after start().
        window = frame->optionsWindow();
    }
    // Finds a combo by object name; it returns nullptr if there is no such combo.
    QComboBox* list(const char* name) { return window->findChild<QComboBox*>(name); }

    OptionsWindow* window = nullptr;
};

TEST_F(OptionsWindowTest, ListsHoldTheirItemsAndDefaults) {
    const struct {
        const char* name;
        const char* label;
        QStringList items;
        int defaultIndex;
    } lists[] = {
        {"CboSql", "Squelch Level", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 2},
        {"CboBATS", "Battery Save", {"Off", "On"}, 1},
        {"CboTOT",
         "Time Out Timer",
         {"Off", "1min", "2min", "3min", "4min", "5min", "6min", "7min"},
         3},
        {"CboTone", "Side Button 3", {"Off", "On"}, 1},
        {"CboBao", "Voice Level", {"1", "2", "3", "4"}, 1},
        {"CboVoice", "Voice Annunciation", {"Chinese", "English", "Off"}, 1},
    };
    EXPECT_EQ(window->windowTitle(), "Optional Features");
    for (const auto& l : lists) {
        QComboBox* combo = list(l.name);
        // ASSERT stops this test at a missing combo, since the lines that follow would dereference
        // it.
        ASSERT_NE(combo, nullptr) << l.name;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, l.items) << l.name;
        EXPECT_EQ(combo->currentIndex(), l.defaultIndex) << l.name;
        EXPECT_FALSE(combo->isEditable()) << l.name;
        // A label counts only when its text matches and its buddy is this combo, so the right text
        // on the wrong combo fails.
        bool labelled = false;
        for (QLabel* label : window->findChildren<QLabel*>())
            labelled |= label->text() == QLatin1String(l.label) && label->buddy() == combo;
        EXPECT_TRUE(labelled) << l.label;
    }
    ASSERT_NE(window->findChild<QGroupBox*>("Frame1"), nullptr);
    EXPECT_EQ(window->findChild<QPushButton*>("CmdOK")->text(), "&Close");
}

TEST_F(OptionsWindowTest, LayoutPairsLeftAndRightColumns) {
    // Opens the window so its combos are laid out before their geometry is compared.
    action("MDIEditOPT")->trigger();
    const auto pos = [&](const char* name) { return list(name)->geometry(); };
    // Left column top to bottom: Sql, BATS, Tone. Right column: TOT, Voice, Bao. The first rows
    // share a y, with Sql to the left of TOT.
    EXPECT_LT(pos("CboSql").y(), pos("CboBATS").y());
    EXPECT_LT(pos("CboBATS").y(), pos("CboTone").y());
    EXPECT_LT(pos("CboTOT").y(), pos("CboVoice").y());
    EXPECT_LT(pos("CboVoice").y(), pos("CboBao").y());
    EXPECT_LT(pos("CboSql").x(), pos("CboTOT").x());
    EXPECT_EQ(pos("CboSql").y(), pos("CboTOT").y());
}

TEST_F(OptionsWindowTest, SelectionsSurviveClosingAndReopening) {
    action("MDIEditOPT")->trigger();
    ASSERT_TRUE(window->isVisible());
    list("CboSql")->setCurrentIndex(7);
    list("CboVoice")->setCurrentIndex(2);
    // Closing with close() here and with CmdOK below both hide the window and keep the chosen
    // indexes in the codeplug.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(frame->codeplug().features().index(Feature::Squelch), 7);
    action("MDIEditOPT")->trigger();
    EXPECT_EQ(list("CboSql")->currentIndex(), 7);
    window->findChild<QPushButton*>("CmdOK")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(frame->codeplug().features().index(Feature::Voice), 2);
}

TEST_F(OptionsWindowTest, ListsFollowTheCodeplug) {
    // The combo follows a codeplug change without the window being reopened.
    frame->codeplug().setFeature(Feature::TimeOutTimer, 6);
    EXPECT_EQ(list("CboTOT")->currentIndex(), 6);
    frame->codeplug().resetFeatures();
    // resetFeatures brings TOT back to its default of 3.
    EXPECT_EQ(list("CboTOT")->currentIndex(), 3);
    // Voice has three items, 0 to 2, so 3 is refused and the combo stays at 1.
    EXPECT_FALSE(frame->codeplug().setFeature(Feature::Voice, 3));
    EXPECT_EQ(list("CboVoice")->currentIndex(), 1);
}

} // namespace

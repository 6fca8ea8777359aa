/*
 * Tests PlanHistory, the undo record kept over a Codeplug. record(text, change) runs the change
 * and returns true only when the plan differs afterwards, leaving one step. undo and redo restore
 * channel rows and features. isModified follows the clean mark set by markSaved, and generation
 * counts state changes. PlanSteps names are checked at the end.
 */
#include "codeplug/PlanHistory.h"
#include "PlanText.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A plan with channels 1..3 in use and its history.
class PlanHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fills rows 1 to 3 with 431, 432 and 433 MHz through arg(row).
        for (int row = 1; row <= 3; ++row)
            codeplug.fillNewChannel(row, mhz(QStringLiteral("43%1.00000").arg(row)));
    }

    Codeplug codeplug;
    // Declared after codeplug, so codeplug is already built when history is initialised from it.
    PlanHistory history{codeplug};
};

TEST_F(PlanHistoryTest, AStepUndoneAndRedoneGivesBackEachStateExactly) {
    const ChannelTable start = codeplug.channels();
    const FeatureSettings startFeatures = codeplug.features();
    // The step replaces the whole table with one that holds only channel 7 and changes Voice, so
    // undo must bring back every row and the features.
    ASSERT_TRUE(history.record("Read", [&] {
        ChannelTable read;
        setCellText(read, 7, ColRxFrequency, "440.00000");
        codeplug.setChannels(read);
        codeplug.setFeature(Feature::Voice, 2);
    }));
    const ChannelTable afterRead = codeplug.channels();
    EXPECT_EQ(history.undoText(), "Read");

    history.undo();
    EXPECT_EQ(codeplug.channels().channel(1), start.channel(1));
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        ASSERT_EQ(codeplug.channels().channel(row), start.channel(row)) << row;
    EXPECT_TRUE(codeplug.features() == startFeatures);
    EXPECT_EQ(history.redoText(), "Read");

    history.redo();
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        ASSERT_EQ(codeplug.channels().channel(row), afterRead.channel(row)) << row;
    EXPECT_EQ(codeplug.features().index(Feature::Voice), 2);
}

// A change of one row alone, the first, one between and the last, is a step and marks the
// plan modified.
TEST(PlanHistoryRows, AChangeOfAnySingleRowIsAStepAndModifiesThePlan) {
    // Covers the first, second, a middle, the next-to-last and the last row. Each pass uses a new
    // Codeplug so the steps do not mix.
    for (const int row : {1, 2, 40, ChannelTable::ChannelCount - 1, ChannelTable::ChannelCount}) {
        SCOPED_TRACE(row);
        Codeplug plan;
        PlanHistory rows{plan};
        ASSERT_TRUE(
            rows.record("one row", [&] { setCellText(plan, row, ColRxFrequency, "446.00625"); }));
        EXPECT_TRUE(rows.canUndo());
        EXPECT_TRUE(rows.isModified());
        rows.undo();
        // A new Codeplug starts with the row unused, so undoing the only step empties it again and
        // clears modified.
        EXPECT_FALSE(plan.channels().isInUse(row));
        EXPECT_FALSE(rows.isModified());
        rows.redo();
        EXPECT_EQ(cellText(plan, row, ColRxFrequency), "446.00625");
    }
}

TEST_F(PlanHistoryTest, UndoPutsBackOnlyTheRowsItsStepChanged) {
    // Row 2 is changed inside the step; row 3 is changed outside it afterwards.
    ASSERT_TRUE(history.record("one", [&] { setCellText(codeplug, 2, ColTxPower, "Low"); }));
    // A row changed outside the history (as the read backup or a test might) stays as it is.
    setCellText(codeplug, 3, ColOption, "Scramble");
    QSignalSpy changed(&codeplug, &Codeplug::channelsChanged);
    history.undo();
    EXPECT_EQ(cellText(codeplug, 2, ColTxPower), "High");
    EXPECT_EQ(cellText(codeplug, 3, ColOption), "Scramble");
    // Exactly one channelsChanged is emitted, and its argument is row 2.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toInt(), 2);
}

TEST_F(PlanHistoryTest, AChangeThatChangesNothingLeavesNoStep) {
    // Row 1 is already "High" after SetUp, so writing "High" again changes nothing and leaves no
    // step.
    EXPECT_FALSE(history.record("same", [&] { setCellText(codeplug, 1, ColTxPower, "High"); }));
    EXPECT_FALSE(history.record("nothing", [] {}));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.isModified());
}

TEST_F(PlanHistoryTest, AChangeInsideAnotherIsPartOfIt) {
    ASSERT_TRUE(history.record("outer", [&] {
        codeplug.clearChannel(1);
        // An inner record returns false, and its change folds into the outer step, so a single
        // undo restores both rows.
        EXPECT_FALSE(history.record("inner", [&] { codeplug.clearChannel(2); }));
    }));
    EXPECT_EQ(history.stack().count(), 1);
    history.undo();
    EXPECT_TRUE(codeplug.channels().isInUse(1));
    EXPECT_TRUE(codeplug.channels().isInUse(2));
}

TEST_F(PlanHistoryTest, AnOpenEditorLandsAsItsOwnStepBeforeTheChange) {
    // An editor answers editsDue by committing its text, as the channel window does.
    bool editorOpen = true;
    // The handler runs when record("cleared") emits editsDue, before the clearing. The flag makes
    // it record only once, however often editsDue is emitted.
    QObject::connect(&codeplug, &Codeplug::editsDue, &codeplug, [&] {
        if (!editorOpen)
            return;
        editorOpen = false;
        history.record("typed", [&] { setCellText(codeplug, 1, ColRxFrequency, "431.50000"); });
    });
    ASSERT_TRUE(history.record("cleared", [&] { codeplug.clearChannels(); }));
    // "typed" is below "cleared" on the stack, so undoing "cleared" brings back the typed
    // frequency.
    ASSERT_EQ(history.stack().count(), 2);
    EXPECT_EQ(history.stack().text(0), "typed");
    history.undo();
    EXPECT_EQ(cellText(codeplug, 1, ColRxFrequency), "431.50000");
}

TEST_F(PlanHistoryTest, ModifiedFollowsTheCleanMark) {
    QSignalSpy modified(&history, &PlanHistory::modifiedChanged);
    EXPECT_FALSE(history.isModified());
    history.record("a", [&] { codeplug.clearChannel(1); });
    EXPECT_TRUE(history.isModified());
    history.markSaved();
    EXPECT_FALSE(history.isModified());
    history.undo();
    EXPECT_TRUE(history.isModified());
    history.redo();
    EXPECT_FALSE(history.isModified());
    // Four emissions: true on record, false on markSaved, true on undo, false on redo back to the
    // clean point.
    ASSERT_EQ(modified.size(), 4);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    EXPECT_FALSE(modified.at(1).at(0).toBool());
    // The steps before a save stay: saving never costs the user an undo.
    EXPECT_TRUE(history.canUndo());
}

TEST_F(PlanHistoryTest, EveryStateChangeCountsAGeneration) {
    const quint64 before = history.generation();
    history.record("a", [&] { codeplug.clearChannel(1); });
    history.undo();
    history.redo();
    // record, undo and redo each add one, giving before + 3.
    EXPECT_EQ(history.generation(), before + 3);
}

TEST(PlanSteps, NamesSayWhatAndWhere) {
    // Channel numbers are padded to two digits, and the column is named by its header text, for
    // example "W/N".
    EXPECT_EQ(PlanSteps::editCell(7, ColRxFrequency), "Edit CH07 RX Frequency");
    EXPECT_EQ(PlanSteps::editCell(80, ColBandwidth), "Edit CH80 W/N");
    EXPECT_EQ(PlanSteps::editCell(12, ColDecodeTone), "Edit CH12 QT/DQT Dec");
    EXPECT_EQ(PlanSteps::moveUp(2), "Move CH02 Up");
    EXPECT_EQ(PlanSteps::moveDown(2), "Move CH02 Down");
    EXPECT_EQ(PlanSteps::deleteChannel(10), "Delete CH10");
    EXPECT_EQ(PlanSteps::changeFeature(Feature::Squelch), "Change Squelch Level");
}

} // namespace

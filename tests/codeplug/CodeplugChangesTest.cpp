/*
 * Checks how plan changes are reported and recorded. `Codeplug` emits `channelsChanged(first,
 * last)` for the table rows an operation changed, and `ChannelTableModel` relays each one as a
 * `dataChanged` spanning every model column. Edits made through the model's `setData` become
 * single steps on `PlanHistory`'s undo stack. `QAbstractItemModelTester` watches the model
 * throughout and stops the test on any invalid signal. Every case starts from channels 1..3 in use
 * and compares both signal streams against the rows it expects.
 */
#include "PlanText.h"
#include "codeplug/ChannelTableModel.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanHistory.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// A codeplug with channels 1..3 in use, watched by the grid's table model under Qt's model
// tester, which fails on any signal with an invalid range.
class CodeplugChanges : public ::testing::Test {
protected:
    // Rows 1..3 get 431, 432 and 433 MHz. Row 2's cells therefore read "432.00000", "None",
    // "432.00000", "None", "High", "25KHz", "Off", which are the defaults the model cases below
    // expect.
    void SetUp() override {
        for (int row = 1; row <= 3; ++row)
            codeplug.fillNewChannel(row, mhz(QStringLiteral("43%1.00000").arg(row)));
    }

    // The row ranges of the change signals `change` caused, in the codeplug and in the model.
    std::pair<QList<std::pair<int, int>>, QList<std::pair<int, int>>>
    rangesOf(const std::function<void()>& change) {
        // The spies are created just before `change` runs, so only the signals it causes are
        // counted.
        QSignalSpy codeplugSpy(&codeplug, &Codeplug::channelsChanged);
        QSignalSpy modelSpy(&model, &QAbstractItemModel::dataChanged);
        change();
        QList<std::pair<int, int>> fromCodeplug, fromModel;
        for (const QList<QVariant>& args : codeplugSpy)
            fromCodeplug.append({args[0].toInt(), args[1].toInt()});
        for (const QList<QVariant>& args : modelSpy) {
            // Every `dataChanged` must cover column 0 through the last model column. `tableRow`
            // converts the indexes back to table rows so both lists compare in the same terms.
            const QModelIndex first = args[0].toModelIndex(), last = args[1].toModelIndex();
            EXPECT_EQ(first.column(), 0);
            EXPECT_EQ(last.column(), model.columnCount() - 1);
            fromModel.append(
                {ChannelTableModel::tableRow(first), ChannelTableModel::tableRow(last)});
        }
        return {fromCodeplug, fromModel};
    }

    Codeplug codeplug;
    // Members are built in declaration order, so `history` and `model` receive an already
    // constructed `codeplug`, and `tester` watches `model` from its first signal.
    PlanHistory history{codeplug};
    ChannelTableModel model{codeplug, history};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(CodeplugChanges, EachChangeSignalsExactlyTheRowsItChanged) {
    using Ranges = QList<std::pair<int, int>>;
    // Writes that leave a cell as it was, or that fall on the header, a number or row 81, signal
    // nothing. Swapping rows 3 and 1 reports one range, {1, 3}, that also spans row 2. Clearing or
    // replacing the whole table reports {1, 80} once.
    const struct {
        const char* what;
        std::function<void(Codeplug&)> change;
        Ranges rows;
    } cases[] = {
        {"a new cell text", [](Codeplug& c) { setCellText(c, 2, ColTxPower, "Low"); }, {{2, 2}}},
        {"the same cell text", [](Codeplug& c) { setCellText(c, 2, ColTxPower, "High"); }, {}},
        {"the header row", [](Codeplug& c) { setCellText(c, 0, ColTxPower, "x"); }, {}},
        {"a channel number", [](Codeplug& c) { setCellText(c, 5, ColNumber, "99"); }, {}},
        {"a row below the table", [](Codeplug& c) { setCellText(c, 81, ColTxPower, "x"); }, {}},
        {"clearing a channel in use", [](Codeplug& c) { c.clearChannel(3); }, {{3, 3}}},
        {"clearing an empty channel", [](Codeplug& c) { c.clearChannel(40); }, {}},
        {"clearing row 0", [](Codeplug& c) { c.clearChannel(0); }, {}},
        {"swapping different rows", [](Codeplug& c) { c.swapChannels(3, 1); }, {{1, 3}}},
        {"swapping two empty rows", [](Codeplug& c) { c.swapChannels(50, 51); }, {}},
        {"swapping with row 81", [](Codeplug& c) { c.swapChannels(80, 81); }, {}},
        {"filling row 81", [](Codeplug& c) { c.fillNewChannel(81, mhz("435.00000")); }, {}},
        {"clearing every channel", [](Codeplug& c) { c.clearChannels(); }, {{1, 80}}},
        {"replacing the table", [](Codeplug& c) { c.setChannels(ChannelTable()); }, {{1, 80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases may have cleared or swapped rows 1..3, so they are filled again before
        // each case.
        SetUp(); // rows 1..3 in use again
        const auto [fromCodeplug, fromModel] = rangesOf([&] { c.change(codeplug); });
        EXPECT_EQ(fromCodeplug, c.rows);
        EXPECT_EQ(fromModel, c.rows);
    }
    // The attempted write of "x" left the header text as it was.
    EXPECT_EQ(cellText(codeplug, 0, ColTxPower), " TX Power ");
    EXPECT_EQ(cellText(codeplug, 5, ColNumber), "05");
}

// Clearing a plan that is already empty signals nothing, unlike the {1, 80} range emitted when the
// plan holds channels.
TEST_F(CodeplugChanges, ClearingAnAlreadyEmptyPlanSignalsNothing) {
    codeplug.clearChannels();
    EXPECT_EQ(rangesOf([&] { codeplug.clearChannels(); }).first, (QList<std::pair<int, int>>{}));
}

// The grid's edits reach the plan as typed values, each one undo step; a value of the wrong
// kind, or a cell that cannot be edited, changes nothing.
TEST_F(CodeplugChanges, TheModelTakesTypedEditsAsOneStepEach) {
    // An RX frequency set on unused row 5 fills the whole channel with defaults, and TX copies RX.
    // An RX change on row 2 leaves its TX at 432. A null value clears the whole row in the RX
    // column but only the TX cell in the TX column. A string, a value of another column's type, or
    // any cell of unused row 6 other than RX is refused.
    const struct {
        int row;
        int column;
        QVariant value;
        bool taken;
        QStringList rowAfter;
    } cases[] = {
        {5,
         ColRxFrequency,
         QVariant::fromValue(mhz("446.00625")),
         true,
         {"446.00625", "None", "446.00625", "None", "High", "25KHz", "Off"}},
        {2,
         ColRxFrequency,
         QVariant::fromValue(mhz("446.00625")),
         true,
         {"446.00625", "None", "432.00000", "None", "High", "25KHz", "Off"}},
        {2, ColRxFrequency, QVariant(), true, {"", "", "", "", "", "", ""}},
        {2,
         ColTxFrequency,
         QVariant(),
         true,
         {"432.00000", "None", "", "None", "High", "25KHz", "Off"}},
        {2,
         ColEncodeTone,
         QVariant::fromValue(*Tone::fromText(u"D023I")),
         true,
         {"432.00000", "None", "432.00000", "D023I", "High", "25KHz", "Off"}},
        {2,
         ColTxPower,
         QVariant::fromValue(TxPower::Low),
         true,
         {"432.00000", "None", "432.00000", "None", "Low", "25KHz", "Off"}},
        {2,
         ColBandwidth,
         QVariant::fromValue(Bandwidth::Narrow),
         true,
         {"432.00000", "None", "432.00000", "None", "High", "12.5KHz", "Off"}},
        {2,
         ColOption,
         QVariant::fromValue(VoiceOption::Scramble),
         true,
         {"432.00000", "None", "432.00000", "None", "High", "25KHz", "Scramble"}},
        // Wrong kinds, texts and unused channels' other cells change nothing.
        {2,
         ColTxPower,
         QVariant::fromValue(Bandwidth::Narrow),
         false,
         {"432.00000", "None", "432.00000", "None", "High", "25KHz", "Off"}},
        {2,
         ColRxFrequency,
         QVariant(QStringLiteral("446.00625")),
         false,
         {"432.00000", "None", "432.00000", "None", "High", "25KHz", "Off"}},
        {6, ColTxPower, QVariant::fromValue(TxPower::Low), false, {"", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        // The trace label joins row and column. With the TX power as data column 5, row 2 gives
        // 25.
        SCOPED_TRACE(c.row * 10 + c.column);
        // A taken edit adds exactly one step, and undoing it restores the channel. Every case
        // therefore starts from the state `SetUp` left.
        const int steps = history.stack().index();
        const Channel before = codeplug.channel(c.row);
        EXPECT_EQ(model.setData(model.indexOf(c.row, c.column), c.value), c.taken);
        EXPECT_EQ(textsOf(codeplug.channel(c.row)), c.rowAfter);
        EXPECT_EQ(history.stack().index(), steps + (c.taken ? 1 : 0));
        if (c.taken) {
            history.undo();
            EXPECT_EQ(codeplug.channel(c.row), before);
        }
    }
}

} // namespace

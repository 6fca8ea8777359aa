#include "PromptRecorder.h"
#include "ui/SegmentedProgressBar.h"
#include "ui/SkinPictures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int Width = 200;
constexpr int Height = 17;
const QColor Background(250, 250, 250);

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(Width, Height);
        bar.show();
    }

    // Whether a block covers x (checked on the middle row).
    bool blockAt(int x) const { return bar.picture().pixelColor(x, Height / 2) != Background; }
    // The blocks on the middle row inside the frame, each as its first and last x.
    std::vector<std::pair<int, int>> blockSpans() const {
        const QImage picture = bar.picture();
        std::vector<std::pair<int, int>> spans;
        for (int x = 3; x < picture.width() - 3; ++x) {
            if (picture.pixelColor(x, picture.height() / 2) == Background)
                continue;
            if (!spans.empty() && spans.back().second == x - 1)
                spans.back().second = x;
            else
                spans.emplace_back(x, x);
        }
        return spans;
    }
    int blocks() const { return int(blockSpans().size()); }

    PromptRecorder prompts;
    SegmentedProgressBar bar;
};

TEST_F(ProgressBarTest, DefaultsAndEmptyFrame) {
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.barStyle(), 0);
    EXPECT_EQ(bar.progressLook(), 0);
    EXPECT_EQ(bar.picture().size(), QSize(Width, Height));
    EXPECT_EQ(blocks(), 0);
    // The frame: a grey-blue outer line round the background.
    const QColor outerLine(122, 138, 153);
    EXPECT_EQ(bar.picture().pixelColor(Width / 2, 0), outerLine);
    EXPECT_EQ(bar.picture().pixelColor(Width - 1, Height / 2), outerLine);
    EXPECT_EQ(bar.picture().pixelColor(Width / 2, Height / 2), Background);
}

TEST_F(ProgressBarTest, BlocksGrowInStepAndTheBarIsFullAtMax) {
    bar.setMaximum(64);
    int previous = 0;
    for (int v = 0; v <= 64; ++v) {
        bar.setValue(v);
        ASSERT_GE(blocks(), previous) << "value " << v;
        previous = blocks();
    }

    // Value v of 64 fills v * 200 / 64 pixels (in brackets); a block is drawn once the fill
    // passes its left edge, and no block reaches into the 3-pixel frame.
    const struct {
        int value;
        int blocks;
        std::pair<int, int> last;
    } steps[] = {
        {0, 0, {}},           // (0)
        {1, 0, {}},           // (3) short of the first block at x = 4
        {2, 1, {4, 11}},      // (6)
        {4, 1, {4, 11}},      // (12)
        {5, 2, {14, 21}},     // (15)
        {32, 10, {94, 101}},  // (100)
        {34, 11, {104, 111}}, // (106)
        {59, 18, {174, 181}}, // (184) the fill ends where the next block starts
        {60, 19, {184, 191}}, // (187)
        {64, 19, {184, 191}}, // (200) full: a block at 194 would cover the frame
    };
    bar.setValue(0);
    for (const auto& step : steps) {
        bar.setValue(step.value);
        const auto spans = blockSpans();
        ASSERT_EQ(int(spans.size()), step.blocks) << "value " << step.value;
        if (step.blocks > 0) {
            EXPECT_EQ(spans.front(), std::make_pair(4, 11)) << "value " << step.value;
            EXPECT_EQ(spans.back(), step.last) << "value " << step.value;
        }
    }
    EXPECT_EQ(bar.picture().pixelColor(192, Height / 2), Background);
    EXPECT_EQ(bar.picture().pixelColor(196, Height / 2), Background);
    // Blocks are 8 pixels wide with 2-pixel gaps.
    EXPECT_TRUE(blockAt(4));
    EXPECT_TRUE(blockAt(11));
    EXPECT_FALSE(blockAt(12));
    EXPECT_FALSE(blockAt(13));
    EXPECT_TRUE(blockAt(14));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ProgressBarTest, RefusedSettingsShowTheirMessageAndChangeNothing) {
    bar.setValue(40);
    const QImage before = bar.picture();
    const struct {
        const char* what;
        void (*set)(SegmentedProgressBar&);
        const char* message;
    } cases[] = {
        {"value above max", [](SegmentedProgressBar& b) { b.setValue(101); },
         "Value can NOT be higher than Maximum !"},
        {"value below min", [](SegmentedProgressBar& b) { b.setValue(-1); },
         "Value can NOT be smaller than minimum !"},
        {"min above max", [](SegmentedProgressBar& b) { b.setMinimum(101); },
         "Minimum can NOT be biger than maximum !"},
        {"min below zero", [](SegmentedProgressBar& b) { b.setMinimum(-1); },
         "Minimum can NOT be smaller then 0 !"},
        {"max below min",
         [](SegmentedProgressBar& b) {
             b.setMinimum(10);
             b.setMaximum(5);
         },
         "Maximum can NOT be smaller than minimum !"},
    };
    for (const auto& c : cases) {
        const qsizetype seen = prompts.messages().size();
        c.set(bar);
        ASSERT_EQ(prompts.messages().size(), seen + 1) << c.what;
        const MessageRequest& m = prompts.messages().last();
        EXPECT_EQ(m.text, c.message) << c.what;
        EXPECT_EQ(m.caption, "Error");
        EXPECT_EQ(m.icon, QMessageBox::Critical);
        EXPECT_EQ(bar.value(), 40) << c.what;
        EXPECT_EQ(bar.maximum(), 100) << c.what;
        EXPECT_EQ(bar.picture(), before) << c.what;
    }
    EXPECT_EQ(bar.minimum(), 10); // the one accepted setting on the way
}

TEST_F(ProgressBarTest, LowerValueRedrawsFromEmpty) {
    bar.setValue(80);
    EXPECT_EQ(blocks(), 16); // 160 pixels: blocks at 4 .. 154
    bar.setValue(30);
    const auto spans = blockSpans(); // 60 pixels: blocks at 4 .. 54
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans.back(), std::make_pair(54, 61));
    bar.setValue(0);
    EXPECT_EQ(blocks(), 0);
}

TEST_F(ProgressBarTest, ResizeRedrawsTheFrameAndStartsEmpty) {
    bar.setValue(100);
    bar.resize(120, 20);
    const QImage picture = bar.picture();
    ASSERT_EQ(picture.size(), QSize(120, 20));
    EXPECT_NE(picture.pixelColor(119, 10), Background); // new right edge
    EXPECT_EQ(picture.pixelColor(8, 10), Background);   // no block yet
    bar.setValue(100);
    EXPECT_NE(bar.picture().pixelColor(8, 10), Background);
}

TEST_F(ProgressBarTest, EqualMinAndMaxNeverDivideByZero) {
    bar.setMaximum(0);
    bar.setValue(0);
    EXPECT_EQ(blocks(), 0);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ProgressBarTest, SkinsDifferAndUnknownLooksKeepTheSkin) {
    bar.setValue(50);
    const QColor master = bar.picture().pixelColor(8, Height / 2);
    bar.setProgressLook(7);
    bar.setValue(0);
    bar.setValue(50);
    const QColor red = bar.picture().pixelColor(8, Height / 2);
    EXPECT_NE(master, red);
    EXPECT_GT(red.red(), red.green());
    // Each skin's own colour shows where the block's gradient passes through it: the middle
    // row of the flat master skin, the upper third of the metallic red one.
    EXPECT_EQ(master, QColor(52, 178, 52));
    EXPECT_EQ(bar.picture().pixelColor(8, 6), QColor(200, 45, 40));
    bar.setProgressLook(8);
    EXPECT_EQ(bar.progressLook(), 7);
    for (int look = 0; look < SkinPictures::SkinCount; ++look) {
        for (const QImage& piece : SkinPictures::skin(look))
            EXPECT_EQ(piece.size(), QSize(8, 10)) << SkinPictures::skinName(look);
    }
    EXPECT_EQ(SkinPictures::img().size(), QSize(59, 13));
    EXPECT_EQ(SkinPictures::blank().size(), QSize(8, 10));
}

TEST_F(ProgressBarTest, PropertiesPersistUnderTheirNames) {
    QVariantMap store;
    bar.writeProperties(store);
    EXPECT_TRUE(store.isEmpty()); // every value is its default
    bar.setMaximum(82);
    bar.setValue(17);
    bar.setBarStyle(1);
    bar.setProgressLook(3);
    bar.writeProperties(store);
    EXPECT_EQ(store, (QVariantMap{{"Max", 82}, {"Value", 17}, {"Style", 1}, {"ProgressLook", 3}}));

    SegmentedProgressBar other;
    other.readProperties(store);
    EXPECT_EQ(other.maximum(), 82);
    EXPECT_EQ(other.value(), 17);
    EXPECT_EQ(other.barStyle(), 1);
    EXPECT_EQ(other.progressLook(), 3);
    EXPECT_EQ(other.minimum(), 0);
}

TEST_F(ProgressBarTest, MovingGroupAdvancesByFivePixels) {
    bar.setBarStyle(1);
    bar.setValue(1);
    EXPECT_TRUE(blockAt(4));
    bar.setValue(2);
    EXPECT_TRUE(blockAt(9));
    EXPECT_FALSE(blockAt(4)); // the strip left behind is erased
    for (int v = 3; v < 100; ++v)
        bar.setValue(v); // wraps around at the right edge without trouble
    bar.setValue(100);
    EXPECT_EQ(blocks(), 0); // Max: drawn again from empty
}

} // namespace

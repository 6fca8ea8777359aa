#include "PromptRecorder.h"
#include "ui/SkinPictures.h"
#include "ui/Xp_ProgressBar.h"

#include <gtest/gtest.h>

namespace {

constexpr int Width = 200;
constexpr int Height = 17;

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(Width, Height);
        bar.show();
    }

    // Whether a block covers x (checked on the middle row).
    bool blockAt(int x) const {
        return bar.picture().pixelColor(x, Height / 2) != SkinPictures::background();
    }
    // The block count: blocks start at x = 4, 14, 24, ...
    int blocks() const {
        int n = 0;
        for (int start = 4; start + 8 <= bar.width() - 3; start += 10)
            n += blockAt(start + 4);
        return n;
    }
    int rightmostFilledPixel() const {
        for (int x = Width - 1; x >= 0; --x) {
            const QColor c = bar.picture().pixelColor(x, Height / 2);
            if (c != SkinPictures::background() && x > 3 && x < Width - 3)
                return x;
        }
        return -1;
    }

    PromptRecorder prompts;
    Xp_ProgressBar bar;
};

TEST_F(ProgressBarTest, DefaultsAndEmptyFrame) {
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Style(), 0);
    EXPECT_EQ(bar.ProgressLook(), 0);
    EXPECT_EQ(bar.picture().size(), QSize(Width, Height));
    EXPECT_EQ(blocks(), 0);
    // The frame: its outer line differs from the background inside.
    EXPECT_NE(bar.picture().pixelColor(Width / 2, 0), SkinPictures::background());
    EXPECT_NE(bar.picture().pixelColor(Width - 1, Height / 2), SkinPictures::background());
}

TEST_F(ProgressBarTest, BlocksGrowInStepAndTheBarIsFullAtMax) {
    bar.setMax(64);
    int previous = 0;
    for (int v = 0; v <= 64; ++v) {
        bar.setValue(v);
        const qint64 filled = qint64(v) * Width / 64;
        int expected = 0;
        for (int x = 4; x < filled && x + 10 < Width; x += 10)
            ++expected;
        ASSERT_EQ(blocks(), expected) << "value " << v;
        ASSERT_GE(blocks(), previous);
        previous = blocks();
    }
    EXPECT_EQ(blocks(), 19);
    EXPECT_LE(rightmostFilledPixel(), Width - 1 - 3);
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
        void (*set)(Xp_ProgressBar&);
        const char* message;
    } cases[] = {
        {"value above max", [](Xp_ProgressBar& b) { b.setValue(101); },
         "Value can NOT be higher than Maximum !"},
        {"value below min", [](Xp_ProgressBar& b) { b.setValue(-1); },
         "Value can NOT be smaller than minimum !"},
        {"min above max", [](Xp_ProgressBar& b) { b.setMin(101); },
         "Minimum can NOT be biger than maximum !"},
        {"min below zero", [](Xp_ProgressBar& b) { b.setMin(-1); },
         "Minimum can NOT be smaller then 0 !"},
        {"max below min",
         [](Xp_ProgressBar& b) {
             b.setMin(10);
             b.setMax(5);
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
        EXPECT_EQ(bar.Value(), 40) << c.what;
        EXPECT_EQ(bar.Max(), 100) << c.what;
        EXPECT_EQ(bar.picture(), before) << c.what;
    }
    EXPECT_EQ(bar.Min(), 10); // the one accepted setting on the way
}

TEST_F(ProgressBarTest, LowerValueRedrawsFromEmpty) {
    bar.setValue(80);
    const int full = blocks();
    bar.setValue(30);
    EXPECT_LT(blocks(), full);
    int expected = 0;
    for (int x = 4; x < 30 * Width / 100; x += 10)
        ++expected;
    EXPECT_EQ(blocks(), expected);
    bar.setValue(0);
    EXPECT_EQ(blocks(), 0);
}

TEST_F(ProgressBarTest, ResizeRedrawsTheFrameAndStartsEmpty) {
    bar.setValue(100);
    bar.resize(120, 20);
    const QImage picture = bar.picture();
    ASSERT_EQ(picture.size(), QSize(120, 20));
    EXPECT_NE(picture.pixelColor(119, 10), SkinPictures::background()); // new right edge
    EXPECT_EQ(picture.pixelColor(8, 10), SkinPictures::background());   // no block yet
    bar.setValue(100);
    EXPECT_NE(bar.picture().pixelColor(8, 10), SkinPictures::background());
}

TEST_F(ProgressBarTest, EqualMinAndMaxNeverDivideByZero) {
    bar.setMax(0);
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
    bar.setProgressLook(8);
    EXPECT_EQ(bar.ProgressLook(), 7);
    for (int look = 0; look < SkinPictures::SkinCount; ++look) {
        for (const QImage& piece : SkinPictures::skin(look))
            EXPECT_EQ(piece.size(), QSize(8, 10)) << SkinPictures::skinName(look);
    }
    EXPECT_EQ(SkinPictures::img().size(), QSize(59, 13));
    EXPECT_EQ(SkinPictures::blank().size(), QSize(8, 10));
}

TEST_F(ProgressBarTest, PropertiesPersistUnderTheirNames) {
    QVariantMap store;
    bar.WriteProperties(store);
    EXPECT_TRUE(store.isEmpty()); // every value is its default
    bar.setMax(82);
    bar.setValue(17);
    bar.setStyle(1);
    bar.setProgressLook(3);
    bar.WriteProperties(store);
    EXPECT_EQ(store, (QVariantMap{{"Max", 82}, {"Value", 17}, {"Style", 1}, {"ProgressLook", 3}}));

    Xp_ProgressBar other;
    other.ReadProperties(store);
    EXPECT_EQ(other.Max(), 82);
    EXPECT_EQ(other.Value(), 17);
    EXPECT_EQ(other.Style(), 1);
    EXPECT_EQ(other.ProgressLook(), 3);
    EXPECT_EQ(other.Min(), 0);
}

TEST_F(ProgressBarTest, MovingGroupAdvancesByFivePixels) {
    bar.setStyle(1);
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

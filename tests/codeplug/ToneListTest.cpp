#include "codeplug/ToneList.h"

#include <gtest/gtest.h>

namespace {

TEST(ToneList, KnownIndexes) {
    const struct {
        const char* text;
        int index;
    } cases[] = {{"None", 0},    {"63.0", 1},    {"67.0", 2},    {"100.0", 14},
                 {"254.1", 51},  {"D017N", 52},  {"D023N", 53},  {"D031N", 56},
                 {"D754N", 158}, {"D017I", 159}, {"D023I", 160}, {"D754I", 265}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToneList::indexOf(QString::fromLatin1(c.text)), c.index) << c.text;
        EXPECT_EQ(ToneList::text(c.index), QString::fromLatin1(c.text)) << c.index;
    }
}

TEST(ToneList, HoldsEachOf266TextsOnce) {
    // The round trip also shows no text appears twice, since a duplicate would map back to its
    // first index.
    ASSERT_EQ(ToneList::items().size(), ToneList::Count);
    for (int i = 0; i < ToneList::Count; ++i)
        EXPECT_EQ(ToneList::indexOf(ToneList::text(i)), i) << i;
}

TEST(ToneList, InvertedCodeIsNormalPlus107) {
    for (int i = ToneList::FirstDcsNormal; i < ToneList::FirstDcsInverted; ++i) {
        QString inverted = ToneList::text(i);
        inverted.back() = QLatin1Char('I');
        EXPECT_EQ(ToneList::indexOf(inverted), i + ToneList::DcsCodeCount);
    }
}

TEST(ToneList, TextsOutsideTheListHaveNoIndex) {
    // Matching is exact: case, spaces and the suffix all count.
    for (const char* text : {"", "none", "67", "D017", "D018N", " 67.0"})
        EXPECT_EQ(ToneList::indexOf(QString::fromLatin1(text)), -1) << text;
    EXPECT_EQ(ToneList::text(-1), QString());
    EXPECT_EQ(ToneList::text(266), QString());
}

} // namespace

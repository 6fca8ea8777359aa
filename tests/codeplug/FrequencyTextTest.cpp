/*
 * Tests conversion between frequency texts and integer units of 10 Hz, so 435.025 MHz is 43502500
 * units. `snapTyped` turns text typed in the editor into a value kept within 100..550 MHz, while
 * `parseUnits` reads a cell text exactly or gives nothing. `format` writes at least three integer
 * digits and five decimals. `outsideBand` checks a value against a band text of the form
 * "low-highMHz", and `roundHalfEven` is the rounding rule the snapping tests follow.
 */
#include "codeplug/FrequencyText.h"
#include "codeplug/Rounding.h"

#include <gtest/gtest.h>

namespace {

QString snapped(const char* typed) {
    const std::optional<qint64> units = FrequencyText::snapTyped(QString::fromLatin1(typed));
    return units ? FrequencyText::format(*units) : QStringLiteral("<none>");
}

TEST(FrequencyText, TypedTextsSnapAsTheEditorCommitsThem) {
    // The 6.25 kHz step is 625 units. 435.003 is 43500300 units, which is 69600.48 steps and
    // rounds to 69600, that is 435.00000. 435.003125 is exactly 69600.5 steps and goes to the even
    // step. For 146.521, 14652100 units is not a multiple of 500 (5 kHz), and the nearest multiple
    // of 625 is 23443 × 625 = 14651875, that is 146.51875.
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"146.52", "146.52000"},            // on the 5 kHz raster: as typed
        {"435.025", "435.02500"},           //
        {"435.0125", "435.01250"},          // a multiple of 6.25 kHz
        {"435.003", "435.00000"},           // nearest multiple of 6.25 kHz
        {"435.003125", "435.00000"},        // exactly half-way: to the even multiple
        {"435.009375", "435.01250"},        // half-way between steps 69601 and 69602: to 69602
        {"435.0031250000001", "435.00625"}, // just past half-way
        {"50", "100.00000"},                // clamped up
        {"600", "550.00000"},               // clamped down
        {"550.000001", "550.00000"},        //
        {"99.999999", "100.00000"},         //
        {"-5", "100.00000"},                //
        {"1000000000000000000000", "550.00000"},
        {"400", "400.00000"},
        {"469.99375", "469.99375"},
        {"5.", "100.00000"},
        {".5", "100.00000"},
        {"146.520001", "146.52000"}, // rounds to 10 Hz, then on the 5 kHz raster
        {"146.521", "146.51875"},    //
    };
    // The typed text is part of the failure message, so a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(snapped(c.typed), QString::fromLatin1(c.text)) << c.typed;
}

// `sticky` marks a remainder that continues past the given numerator. 4005/10 is 400.5 and goes to
// the even 400, but with `sticky` set it goes to 401. 4004/10 with `sticky` set stays at 400.
// 312/625 is below one half and gives 0, 313/625 is above and gives 1, and 9999/625 ≈ 15.998 gives
// 16.
TEST(Rounding, HalvesGoToTheEvenNeighbourUnlessSomethingFollows) {
    const struct {
        qint64 numerator, denominator;
        bool sticky;
        qint64 rounded;
    } cases[] = {
        {4005, 10, false, 400}, {4015, 10, false, 402}, {4006, 10, false, 401},
        {4004, 10, true, 400},  {4005, 10, true, 401},  {0, 625, false, 0},
        {312, 625, false, 0},   {313, 625, false, 1},   {9999, 625, false, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.numerator, c.denominator, c.sticky), c.rounded)
            << c.numerator << "/" << c.denominator << (c.sticky ? " sticky" : "");
}

TEST(FrequencyText, TextsThatAreNoNumberGiveNothing) {
    // Exponents, hex prefixes, spaces, repeated signs and extra points are all refused.
    for (const char* typed : {".", "1.2.3", "abc", "12a", "", " ", "1e3", "0x10", "--1"})
        EXPECT_EQ(snapped(typed), "<none>") << typed;
    // Digits of other scripts are no number here.
    EXPECT_FALSE(FrequencyText::snapTyped(QString::fromUtf8("\u0664\u0663\u0665")));
}

TEST(FrequencyText, CellTextsParseToUnits) {
    // Parsing is exact. "146.52" is padded to 14652000, but a sixth decimal gives nothing rather
    // than being rounded. `format` pads 5000000 to "050.00000".
    EXPECT_EQ(FrequencyText::parseUnits(u"435.02500"), 43502500);
    EXPECT_EQ(FrequencyText::parseUnits(u"100.00000"), 10000000);
    EXPECT_EQ(FrequencyText::parseUnits(u"146.52"), 14652000);
    EXPECT_EQ(FrequencyText::parseUnits(u"435.025001"), std::nullopt);
    EXPECT_EQ(FrequencyText::parseUnits(u""), std::nullopt);
    EXPECT_EQ(FrequencyText::format(43502500), "435.02500");
    EXPECT_EQ(FrequencyText::format(5000000), "050.00000");
}

// Texts of the table's own width are read on a short path; it must agree with the general one.
TEST(FrequencyText, NineCharacterTextsParseAsAnyOther) {
    const struct {
        const char* text;
        std::optional<qint64> units;
    } cases[] = {
        {"435.02500", 43502500},     {"000.00000", 0},
        {"999.99999", 99999999},     {"4350.2500", 435025000},
        {"43a.02500", std::nullopt}, {"435.0250a", std::nullopt},
        {"-35.02500", std::nullopt}, {"435,02500", std::nullopt},
        {" 35.02500", 3502500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyText::parseUnits(QString::fromLatin1(c.text)), c.units) << c.text;
    // Each value must survive a round trip through `format` and `parseUnits`, including values
    // wider than nine characters.
    for (qint64 units : {qint64(0), qint64(5), qint64(99999), qint64(100000), qint64(55000000),
                         qint64(123456789012)})
        EXPECT_EQ(FrequencyText::parseUnits(FrequencyText::format(units)), units) << units;
    // `format` widens the integer part as needed instead of cutting it.
    EXPECT_EQ(FrequencyText::format(123456789012), "1234567.89012");
    EXPECT_EQ(FrequencyText::format(5), "000.00005");
}

// The lower band edge is inside and the upper edge is outside, so 470.00000 lies outside
// "400-470MHz". An empty or unreadable band text counts nothing as outside.
TEST(FrequencyText, BandCheckFollowsTheBandText) {
    const struct {
        const char* band;
        const char* frequency;
        bool outside;
    } cases[] = {
        {"400-470MHz", "400.00000", false}, {"400-470MHz", "469.99375", false},
        {"400-470MHz", "470.00000", true},  {"400-470MHz", "399.99375", true},
        {"136-174MHz", "146.52000", false}, {"136-174MHz", "435.00000", true},
        {"50-54MHz", "100.00000", true},    {"1240-1300MHz", "550.00000", true},
        {"", "435.00000", false},           {"garbage", "100.00000", false},
    };
    for (const auto& c : cases) {
        const qint64 units = *FrequencyText::parseUnits(QString::fromLatin1(c.frequency));
        EXPECT_EQ(FrequencyText::outsideBand(units, QString::fromLatin1(c.band)), c.outside)
            << c.band << " " << c.frequency;
    }
}

} // namespace

#include "radio/AlignText.h"

#include <gtest/gtest.h>

namespace {

TEST(AlignTextTest, OnlyWholeNumbersUpTo255BecomeBytes) {
    struct Case {
        const char* text;
        std::optional<uint8_t> byte;
    };
    const Case cases[] = {
        {"0", 0},
        {"", 0}, // an empty field reads as 0 once left
        {"35", 35},
        {"255", 255},
        {"0255", 255},
        {"000000000007", 7},
        {"256", std::nullopt},
        {"2559", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // an Arabic-Indic digit is not a decimal digit here
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlignText::toByte(QString::fromUtf8(c.text)), c.byte) << c.text;
}

} // namespace

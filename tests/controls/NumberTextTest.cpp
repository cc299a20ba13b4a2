// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/NumberText.h"
#include "base/Failure.h"

#include <gtest/gtest.h>

#include <optional>

namespace stiromat {
namespace {

// Checks the conversions between texts and numbers: a lenient reading that takes what it can, a
// strict one to 16 bits that fails with a code, the shortest way to write a number, and rounding
// to 16 bits. The tests share no state, and their tables and values lie mostly at the edges of the
// ranges.
TEST(LeadingNumberTest, ReadsTheNumberATextBeginsWith) {
    // Reading stops at the first character that does not fit: "12,5" gives 12, as the comma is no
    // decimal point here. A text with no number at its start gives 0, not a failure.
    const std::pair<const char*, double> cases[] = {
        {"950", 950}, {"-12", -12}, {"  42", 42},  {"7 seconds", 7}, {"", 0},
        {"abc", 0},   {"-", 0},     {"3.5x", 3.5}, {"12,5", 12},     {"+8", 8},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(leadingNumber(text), value) << text;
}

struct Int16Case {
    const char* text;
    std::optional<std::int16_t> value; // nothing: the conversion fails
    // Compared in the failing rows only; the 0 in the others is not looked at.
    std::int32_t code;
};

TEST(LocaleToInt16Test, ConvertsWholeTextsAndFailsOnEverythingElse) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. "1e10" is read as a number
    // and is merely too large, hence Overflow and not TypeMismatch.
    const Int16Case cases[] = {
        {"44", 44, 0},
        {"-5", -5, 0},
        {" 12 ", 12, 0},
        {"32767", 32767, 0},
        {"-32768", -32768, 0},
        {"2.5", 2, 0},
        {"3.5", 4, 0},
        {"", std::nullopt, FailureCode::TypeMismatch},
        {"abc", std::nullopt, FailureCode::TypeMismatch},
        {"12abc", std::nullopt, FailureCode::TypeMismatch},
        {"32768", std::nullopt, FailureCode::Overflow},
        {"-32769", std::nullopt, FailureCode::Overflow},
        {"1e10", std::nullopt, FailureCode::Overflow},
    };
    for (const Int16Case& c : cases) {
        if (c.value) {
            EXPECT_EQ(localeToInt16(c.text), *c.value) << c.text;
            continue;
        }
        // Caught by hand, because the code and texts of the failure are checked as well as its
        // type.
        try {
            localeToInt16(c.text);
            ADD_FAILURE() << "no failure for \"" << c.text << '"';
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), c.code) << c.text;
            EXPECT_TRUE(failure.helpFile().empty());
            EXPECT_FALSE(failure.description().empty());
        }
    }
}

TEST(ShortestTextTest, WritesTheShortestDecimalOfEachPrecision) {
    EXPECT_EQ(shortestText(-327.28), "-327.28");
    EXPECT_EQ(shortestText(328.07), "328.07");
    EXPECT_EQ(shortestText(0.0), "0");
    EXPECT_EQ(shortestText(10.0), "10");
    EXPECT_EQ(shortestText(100000.0), "100000");
    EXPECT_EQ(shortestText(1e22), "10000000000000000000000");
    // 327.28 is not exact in single precision; widened it would show more digits.
    EXPECT_EQ(shortestText(static_cast<float>(32728 / 100.0)), "327.28");
    // The division is done in double and then narrowed, so the cast decides which precision is
    // written.
    EXPECT_EQ(shortestText(static_cast<float>(-32807 / 100.0)), "-328.07");
}

TEST(RoundToInt16Test, RoundsHalvesToEvenAndFailsOutsideTheRange) {
    EXPECT_EQ(roundToInt16(0.5), 0);
    EXPECT_EQ(roundToInt16(1.5), 2);
    EXPECT_EQ(roundToInt16(-2.5), -2);
    EXPECT_EQ(roundToInt16(-32768.0), -32768);
    // The first whole numbers outside the range on either side.
    EXPECT_THROW(roundToInt16(-32769.0), Failure);
    EXPECT_THROW(roundToInt16(32768.0), Failure);
}

} // namespace
} // namespace stiromat

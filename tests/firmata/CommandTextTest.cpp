// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/CommandText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stiromat::firmata {
namespace {

// Checks how a command such as "senm 1,4,0" is split into a word and a list of 32-bit numbers, and
// how a bad one is refused. A text of the wrong form throws RefusedRequest while the object is
// being built. Count and range are asked for afterwards, on a text that has already been parsed.
// Where the wording is checked, the refusal quotes the text.
TEST(CommandText, TakesTheWordAndItsNumbers) {
    const CommandText text("senm 1,4,0");
    EXPECT_EQ(text.word(), "senm");
    EXPECT_EQ(text.numbers(), (std::vector<std::int32_t>{1, 4, 0}));

    const CommandText wide("setv 7,2,-2147483648");
    EXPECT_EQ(wide.numbers().back(), -2147483648LL);
    EXPECT_EQ(CommandText("setv 7,2,2147483647").numbers().back(), 2147483647);
}

class RefusesForm : public testing::TestWithParam<std::string> {};

TEST_P(RefusesForm, WithTheTextInTheDescription) {
    try {
        CommandText text(GetParam());
        FAIL() << "accepted";
    } catch (const RefusedRequest& refused) {
        const std::string description = refused.what();
        // Position 0 lets rfind match only at the very start, so the reason after the colon stays
        // free to change.
        EXPECT_EQ(description.rfind("Invalid command text \"" + GetParam() + "\": ", 0), 0u)
            << description;
    }
}

// The last two numbers lie one past either end of 32 bits; the ends themselves are accepted above.
INSTANTIATE_TEST_SUITE_P(Malformed, RefusesForm,
                         testing::Values("", "out", "out ", " out 2,1", "out  2,1", "out 2, 1",
                                         "out 2,1 ", "out 2,,1", "out 2,1,", "out ,2", "out +2,1",
                                         "out 2,0x1", "out 2,1.0", "out 2;1", "out -,1",
                                         "setv 1,2,2147483648", "setv 1,2,-2147483649"));

TEST(CommandText, ShowsNoControlBytesAndNoLongTextInTheDescription) {
    try {
        CommandText text(std::string("out\x01\n2,1") + std::string(200, 'x'));
        FAIL() << "accepted";
    } catch (const RefusedRequest& refused) {
        const std::string description = refused.what();
        // The 0x01 and the line feed each become one question mark.
        EXPECT_EQ(description.rfind("Invalid command text \"out??2,1xxx", 0), 0u) << description;
        EXPECT_NE(description.find("...\": "), std::string::npos) << description;
        EXPECT_LT(description.size(), 100u);
        for (const char c : description)
            EXPECT_TRUE(c >= 32 && c <= 126) << description;
    }
}

TEST(CommandText, ChecksCountAndRangeByName) {
    const CommandText text("poll 9,3");
    EXPECT_NO_THROW(text.expectCount(2));
    EXPECT_THROW(text.expectCount(3), RefusedRequest);
    // Both bounds are 9 and 9 passes, so the bounds are inclusive.
    EXPECT_EQ(text.number(0, 9, 9, "bad source"), 9);
    try {
        text.number(1, 0, 2, "bad sensor input");
        FAIL() << "accepted";
    } catch (const RefusedRequest& refused) {
        EXPECT_STREQ(refused.what(), "Invalid command text \"poll 9,3\": bad sensor input");
    }
}

} // namespace
} // namespace stiromat::firmata

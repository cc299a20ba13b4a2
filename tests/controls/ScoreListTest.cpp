// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ScoreList.h"

#include <gtest/gtest.h>

namespace stiromat {
namespace {

TEST(ScoreListTest, KeepsEntriesInCharacterCodeOrderAndGivesTheirPlace) {
    ScoreList list;
    EXPECT_EQ(list.insert("950  Anna"), 0u);
    EXPECT_EQ(list.insert("1000  Bert"), 0u); // "1" sorts before "9"
    EXPECT_EQ(list.insert("960  Carla"), 2u);
    EXPECT_EQ(list.insert("-12  Dirk"), 0u);         // '-' is below every digit
    EXPECT_EQ(list.insert("95  Eva"), 2u);           // a proper beginning is smaller
    EXPECT_EQ(list.insert("950  Anna"), 4u);         // after its equal
    EXPECT_EQ(list.insert("950  anna"), 5u);         // lower case sorts after upper case
    EXPECT_EQ(list.insert("950  \xC3\x89mile"), 6u); // non-ASCII after ASCII

    const char* expected[] = {"-12  Dirk", "1000  Bert", "95  Eva",           "950  Anna",
                              "950  Anna", "950  anna",  "950  \xC3\x89mile", "960  Carla"};
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i), expected[i]);
    EXPECT_EQ(list.last(), "960  Carla");
}

} // namespace
} // namespace stiromat

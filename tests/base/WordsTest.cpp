// SPDX-License-Identifier: GPL-3.0-or-later
// Marked words with their values filled in, as a layer without Qt says
// them: each value once in its place, and a value that holds a % sign of
// its own said as it is.
#include "base/Words.h"

#include <gtest/gtest.h>

namespace stiromat {
namespace {

struct Filling {
    const char* words;
    std::vector<std::string> values;
    const char* said;
};

TEST(FilledIn, PutsEachValueInItsPlaceOnce) {
    const Filling fillings[] = {
        {"cannot listen on %1: %2",
         {"127.0.0.1:5055", "Address already in use"},
         "cannot listen on 127.0.0.1:5055: Address already in use"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"cannot listen on %1: %2", {"%2:0", "no %1 here"}, "cannot listen on %2:0: no %1 here"},
        {"line %1: %2", {"7"}, "line 7: %2"},
        {"100% of %1, %", {"it"}, "100% of it, %"},
        {"no values", {}, "no values"},
    };
    for (const Filling& filling : fillings)
        EXPECT_EQ(filledIn(filling.words, filling.values), filling.said) << filling.words;
}

} // namespace
} // namespace stiromat

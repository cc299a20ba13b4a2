// SPDX-License-Identifier: GPL-3.0-or-later
// A run's id and finish time as the record writes them.

#include "event/RunStamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace stiromat::test {
namespace {

TEST(RunStampTest, RunIdsAreDistinctVersionFourUuids) {
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        const std::string id = event::newRunId();
        ASSERT_THAT(id, ::testing::MatchesRegex(
                            "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 10000u);
}

TEST(RunStampTest, FinishTimesAreUtcInIso8601WithMilliseconds) {
    using std::chrono::milliseconds;
    const std::chrono::system_clock::time_point epoch;
    EXPECT_EQ(event::utcTime(epoch), "1970-01-01T00:00:00.000Z");
    // 2024-02-29 23:59:59.987 UTC, a leap day.
    EXPECT_EQ(event::utcTime(epoch + milliseconds(1709251199987)), "2024-02-29T23:59:59.987Z");
    EXPECT_EQ(event::utcTime(epoch - milliseconds(1)), "1969-12-31T23:59:59.999Z");
}

} // namespace
} // namespace stiromat::test

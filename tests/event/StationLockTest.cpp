// SPDX-License-Identifier: GPL-3.0-or-later
// One program's claim on a record: a second claim is refused and told who
// holds it; the claim goes with its owner, whether it closes or is killed.

#include "event/StationLock.h"
#include "Runs.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stiromat::test {
namespace {

using event::StationLock;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Both claims come from this one process, so the lock must also hold between two owners in the
// same process, and the process number in the message is the test's own.
TEST(StationLockTest, ASecondClaimIsRefusedAndToldWhoHoldsIt) {
    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
    {
        const StationLock first(path, "the game at station hal-1");
        EXPECT_THAT(failureOf([&] { StationLock second(path, "the game at station hal-2"); }),
                    MatchesRegex(".*: it is in use by the game at station hal-1 \\(process " +
                                 std::to_string(::getpid()) + "\\); one game per record"));
        struct stat info {};
        ::stat(StationLock::lockPath(path).c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // The first claim ended with the block above. An empty text from failureOf means the new claim
    // was granted.
    EXPECT_EQ(failureOf([&] { StationLock again(path, "the game at station hal-2"); }), "");
}

TEST(StationLockTest, TheClaimOfAKilledProgramIsGone) {
    TempFolder folder;
    const std::string path = folder.file("event.stiromat");
    // The pipe puts the two processes in order: the child writes its byte only after it has the
    // claim, so the parent can't try too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const StationLock held(path, "the game at station hal-1");
        [[maybe_unused]] const auto sent = ::write(ready[1], "L", 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    // Blocks until the child has the claim.
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    EXPECT_THAT(failureOf([&] { StationLock second(path, "b"); }), HasSubstr("station hal-1"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Comes after waitpid, when the killed process is surely gone. No destructor ran in it, so the
    // claim must be of a kind that the system drops with the process.
    EXPECT_EQ(failureOf([&] { StationLock second(path, "b"); }), "");
    ::close(ready[0]);
    ::close(ready[1]);
}

} // namespace
} // namespace stiromat::test

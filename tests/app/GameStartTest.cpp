// SPDX-License-Identifier: GPL-3.0-or-later
// The game program started without a display: it says so instead of
// aborting, unless Qt is told to draw offscreen; then its options still
// reach it.

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

constexpr auto Generous = 30s;
const std::vector<std::string> NoDisplay{
    "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "TARN_PORT=", "STIROMAT_COURSE="};

TEST(GameStart, WithoutADisplaySaysSoAndEnds) {
    ChildProcess game(STIROMAT_PROGRAM, {}, NoDisplay, ChildProcess::Errors::Captured);
    const std::string errors = game.readErrors(Generous);
    const auto status = game.waitForEnd(Generous);
    ASSERT_TRUE(status.has_value()) << "still running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(errors, "stiromat: no display to show the game on (neither DISPLAY nor "
                      "WAYLAND_DISPLAY is set)\n");
}

TEST(GameStart, HandsQtsOptionsToQtAndTakesItsOwn) {
    // A course that cannot be read is said when the simulator first opens,
    // at the start: the game read --course, and Qt drew offscreen.
    ChildProcess game(STIROMAT_PROGRAM,
                      {"-platform", "offscreen", "--course", "/nonexistent/course"}, NoDisplay,
                      ChildProcess::Errors::Captured);
    std::string errors;
    const auto deadline = std::chrono::steady_clock::now() + Generous;
    while (errors.find("/nonexistent/course") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && game.running())
        errors += game.readErrors(100ms);
    EXPECT_NE(errors.find("stiromat: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("/nonexistent/course"), std::string::npos) << errors;
    EXPECT_TRUE(game.running());
}

} // namespace
} // namespace stiromat::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The game program started without a display: it says so instead of
// aborting, unless Qt is told to draw offscreen; then its options still
// reach it.

#include "support/ChildProcess.h"
#include "support/EventBroker.h"
#include "support/TempFolder.h"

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

TEST(GameStart, DropsTheBrokerPasswordFromItsEnvironmentOnceRead) {
    // Nothing the game starts later (the help viewer) may inherit it, and
    // /proc/PID/environ, which shows the environment it started with, no
    // longer holds it.
    const std::string password = "Geheim-3e9a51";
    const TempFolder folder;
    std::vector<std::string> environment = NoDisplay;
    environment.push_back("STIROMAT_BROKER_PASSWORD=" + password);
    ChildProcess game(STIROMAT_PROGRAM,
                      {"-platform", "offscreen", "--course", "/nonexistent/course", "--event",
                       folder.file("fair.stiromat"), "--station", "hall-1", "--broker",
                       "mqtt://hall-1@127.0.0.1:" + std::to_string(freeLoopbackPort())},
                      environment, ChildProcess::Errors::Captured);
    // The course is said once the window is up, long after the options.
    std::string errors;
    const auto deadline = std::chrono::steady_clock::now() + Generous;
    while (errors.find("/nonexistent/course") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && game.running())
        errors += game.readErrors(100ms);
    ASSERT_NE(errors.find("/nonexistent/course"), std::string::npos) << errors;
    const std::string started = fileBytes("/proc/" + std::to_string(game.pid()) + "/environ");
    ASSERT_NE(started.find("LANG=C.UTF-8"), std::string::npos) << "environ not read";
    EXPECT_EQ(started.find(password), std::string::npos);
}

} // namespace
} // namespace stiromat::test

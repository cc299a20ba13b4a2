// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a virtual X screen, closed the way a person closes it: during
// a run on the built-in simulator, and on a peer over TCP and over a serial
// line, closing the game window ends the program, and so does asking it to
// end with SIGTERM, SIGINT or SIGHUP; on a peer the brick is told to stop
// before the link closes. Closing the course window alone leaves the game
// running.

#include "support/GameOnScreen.h"
#include "support/ReadyBrick.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* CourseTitle = "Stiromat-Orn course";
// Waits for what must come, generous for a loaded machine: the time a
// close takes is the library's to bound, and its own tests hold it to that.
constexpr auto Patience = 20s;

class CloseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.running()) << "Xvfb did not start"; }

    // Closes the game window and expects the program to end well.
    void closeGameAndExpectTheEnd(XDisplay::Window window) {
        display.askToClose(window);
        expectTheEnd("its window closed");
    }

    void expectTheEnd(const std::string& after) {
        const std::optional<int> status = game->waitForEnd(Patience);
        ASSERT_TRUE(status) << "the program still runs after " << after;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    }

    // Whether a window of this title is gone within the patience.
    bool gone(const char* title) {
        for (const auto deadline = Clock::now() + Patience; Clock::now() < deadline;) {
            if (!display.findWindow(title, 0ms))
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    GameOnScreen screen;
    XDisplay& display = screen.display();
    std::unique_ptr<ChildProcess> game;
};

TEST_F(CloseTest, ClosingTheGameWindowDuringARunOnTheSimulatorEndsTheProgram) {
    game = screen.startGame({"TARN_PORT=sim"});
    ASSERT_TRUE(display.findWindow(CourseTitle, 20s)) << "no course window";
    const auto window = screen.settled(GameOnScreen::GameTitle);
    ASSERT_TRUE(window) << "no game window";
    ASSERT_TRUE(screen.startRun(window->place, Patience)) << "the run did not start";
    // The model drives forwards under the arrow key while the run goes on.
    const auto course = display.findWindow(CourseTitle, 1s);
    ASSERT_TRUE(course);
    const auto at = display.geometry(*course);
    ASSERT_TRUE(at);
    display.click(at->x + at->width / 2, at->y + at->height / 2);
    const auto standing = display.pixels(*at);
    display.key("Up", true);
    bool moved = false;
    for (const auto deadline = Clock::now() + Patience; !moved && Clock::now() < deadline;) {
        std::this_thread::sleep_for(50ms);
        moved = display.pixels(*at) != standing;
    }
    EXPECT_TRUE(moved) << "the model did not move";

    closeGameAndExpectTheEnd(window->window);
    EXPECT_TRUE(gone(CourseTitle)) << "the course window outlived the game";
}

// How a run on a peer is ended: the window closed, or a signal sent.
struct Ending {
    const char* name;
    int signal; // 0: the game window is closed
};

class CloseOnAPeer
    : public CloseTest,
      public ::testing::WithParamInterface<std::tuple<ScriptedPeer::Medium, Ending>> {};

// A run on a peer, ended as the parameter says: the program ends well, and
// the last the peer hears before the link closes is the stop of every output.
TEST_P(CloseOnAPeer, StopsTheBrickAndEndsTheProgram) {
    const auto& [medium, ending] = GetParam();
    ScriptedPeer peer(medium);
    std::atomic<bool> gameGone = false;
    std::atomic<int> ticks = 0;
    peer.start([&](ScriptedPeer& p) {
        if (!p.accept(Patience))
            return;
        // A ready brick of kind 6 whose sensors read 0: no finish, ever.
        for (const auto giveUp = Clock::now() + 3 * Patience; Clock::now() < giveUp;) {
            const auto line = p.readLine(200ms);
            if (!line) {
                if (gameGone)
                    return;
                std::this_thread::sleep_for(20ms);
                continue;
            }
            if (line->find("setv 31,2,1") != std::string::npos)
                ++ticks;
            p.send(readyBrickReply(*line));
        }
    });
    game = screen.startGame({"TARN_PORT=" + peer.portName()});
    const auto window = screen.settled(GameOnScreen::GameTitle);
    ASSERT_TRUE(window) << "no game window";
    ASSERT_TRUE(screen.startRun(window->place, Patience)) << "the run did not start";
    for (const auto deadline = Clock::now() + Patience; ticks < 2 && Clock::now() < deadline;)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(ticks, 2) << "no drive ticks reached the peer";

    if (ending.signal == 0) {
        closeGameAndExpectTheEnd(window->window);
    } else {
        ::kill(game->pid(), ending.signal);
        expectTheEnd(std::string("signal ") + ending.name);
    }
    gameGone = true;
    peer.waitDone();
    const std::vector<std::string> heard = peer.received();
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().ends_with(" cmd 2 0 out 1,7")) << "last heard: " << heard.back();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Peers, CloseOnAPeer,
    ::testing::Combine(::testing::Values(ScriptedPeer::Medium::Tcp, ScriptedPeer::Medium::Pty),
                       ::testing::Values(Ending{"window", 0}, Ending{"SIGTERM", SIGTERM},
                                         Ending{"SIGINT", SIGINT}, Ending{"SIGHUP", SIGHUP})),
    [](const auto& instance) {
        return std::string(std::get<0>(instance.param) == ScriptedPeer::Medium::Tcp ? "Tcp"
                                                                                    : "Serial") +
               "_" + std::get<1>(instance.param).name;
    });

TEST_F(CloseTest, ClosingTheCourseWindowAloneKeepsTheGameRunning) {
    game = screen.startGame({"TARN_PORT=sim"});
    const auto course = display.findWindow(CourseTitle, 20s);
    ASSERT_TRUE(course) << "no course window";
    const auto window = screen.settled(GameOnScreen::GameTitle);
    ASSERT_TRUE(window) << "no game window";
    display.askToClose(*course);
    EXPECT_TRUE(gone(CourseTitle));
    EXPECT_TRUE(game->running());
    EXPECT_TRUE(display.findWindow(GameOnScreen::GameTitle, 0ms));
    // Still the game it was: it ends well when its own window closes.
    closeGameAndExpectTheEnd(window->window);
}

} // namespace
} // namespace stiromat::test

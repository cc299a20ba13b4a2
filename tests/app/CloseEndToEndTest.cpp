// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a virtual X screen, closed the way a person closes it: during
// a run on the built-in simulator and on a TCP peer, closing the game
// window ends the program within a second and closes the link, and so does
// asking it to end with SIGTERM; closing the course window alone leaves the
// game running.

#include "support/ChildProcess.h"
#include "support/ScriptedPeer.h"
#include "support/VirtualDisplay.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/wait.h>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* GameTitle = "Stiromat-Orn";
constexpr const char* CourseTitle = "Stiromat-Orn course";
// Twips to a pixel at the 96 dots per inch of the virtual screen.
constexpr int TwipsPerPixel = 15;

class CloseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.running()) << "Xvfb did not start"; }

    void startGame(const std::vector<std::string>& environment) {
        std::vector<std::string> all = screen.environment();
        all.insert(all.end(), environment.begin(), environment.end());
        game = std::make_unique<ChildProcess>(STIROMAT_PROGRAM, std::vector<std::string>{}, all);
        display = std::make_unique<XDisplay>(screen.name());
        ASSERT_TRUE(display->open());
    }

    // The game window, once it stands where it goes.
    XDisplay::Window gameWindow() {
        const auto window = display->findWindow(GameTitle, 20s);
        EXPECT_TRUE(window) << "no game window";
        if (window)
            place = display->settledGeometry(*window, 5s).value_or(XDisplay::Rect{});
        return window.value_or(0);
    }

    // Clicks the middle of a control the design places at these twips.
    void clickControl(int left, int top, int width, int height) {
        display->click(place.x + (left + width / 2) / TwipsPerPixel,
                       place.y + (top + height / 2) / TwipsPerPixel);
    }

    // Fills in the player and presses Start; true once the button is gone.
    bool startRun() {
        const XDisplay::Rect start{place.x + 600 / TwipsPerPixel, place.y + 3720 / TwipsPerPixel,
                                   2655 / TwipsPerPixel, 855 / TwipsPerPixel};
        const auto before = display->pixels(start);
        clickControl(5280, 3840, 2415, 375);
        display->type("Anna");
        clickControl(5280, 4320, 2415, 375);
        display->type("Dorpsstraat 1");
        clickControl(5280, 4800, 2415, 375);
        display->type("1234 AB Ergens");
        clickControl(600, 3720, 2655, 855);
        for (const auto deadline = Clock::now() + 3s; Clock::now() < deadline;) {
            if (display->pixels(start) != before)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Closes the game window and waits at most a second for the program to end.
    void closeGameAndExpectTheEnd(XDisplay::Window window) {
        display->askToClose(window);
        const std::optional<int> status = game->waitForEnd(1s);
        ASSERT_TRUE(status) << "the program still runs a second after its window closed";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    }

    void endARunOnATcpPeer(const std::function<void(XDisplay::Window)>& end);

    VirtualDisplay screen{1280, 1024};
    std::unique_ptr<ChildProcess> game;
    std::unique_ptr<XDisplay> display;
    XDisplay::Rect place;
};

TEST_F(CloseTest, ClosingTheGameWindowDuringARunOnTheSimulatorEndsTheProgram) {
    startGame({"TARN_PORT=sim"});
    ASSERT_TRUE(display->findWindow(CourseTitle, 20s)) << "no course window";
    const XDisplay::Window window = gameWindow();
    ASSERT_TRUE(startRun()) << "the run did not start";
    // The model drives forwards under the arrow key while the run goes on.
    const auto course = display->findWindow(CourseTitle, 1s);
    ASSERT_TRUE(course);
    const auto at = display->geometry(*course);
    ASSERT_TRUE(at);
    display->click(at->x + at->width / 2, at->y + at->height / 2);
    const auto standing = display->pixels(*at);
    display->key("Up", true);
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(display->pixels(*at), standing) << "the model did not move";

    closeGameAndExpectTheEnd(window);
    EXPECT_FALSE(display->findWindow(CourseTitle, 0ms)) << "the course window outlived the game";
}

// A run on a TCP peer ended by `end`, which gets the game window; the
// program must end within a second and the peer see its stream end.
void CloseTest::endARunOnATcpPeer(const std::function<void(XDisplay::Window)>& end) {
    ScriptedPeer peer(ScriptedPeer::Medium::Tcp);
    std::atomic<bool> streamEnded = false;
    std::atomic<int> ticks = 0;
    peer.start([&](ScriptedPeer& p) {
        if (!p.accept(20s))
            return;
        // A ready brick of kind 6 whose sensors read 0: no finish, ever.
        while (const auto line = p.readLine(20s)) {
            const std::string sequence = line->substr(0, line->find(' '));
            std::string value = "0";
            if (line->ends_with(" hello 1") || line->ends_with(" value 3"))
                value = "1";
            else if (line->ends_with(" value 6"))
                value = "6";
            if (line->find("setv 31,2,1") != std::string::npos)
                ++ticks;
            p.send(sequence + " ok " + value + "\n");
        }
        streamEnded = true;
    });
    startGame({"TARN_PORT=" + peer.portName()});
    const XDisplay::Window window = gameWindow();
    ASSERT_TRUE(startRun()) << "the run did not start";
    for (const auto deadline = Clock::now() + 3s; ticks < 2 && Clock::now() < deadline;)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(ticks, 2) << "no drive ticks reached the peer";

    const auto closed = Clock::now();
    end(window);
    peer.waitDone();
    EXPECT_TRUE(streamEnded) << "the peer never saw the stream end";
    EXPECT_LT(Clock::now() - closed, 2s);
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

TEST_F(CloseTest, ClosingTheGameWindowDuringARunOnATcpPeerEndsTheProgramAndTheStream) {
    endARunOnATcpPeer([this](XDisplay::Window window) { closeGameAndExpectTheEnd(window); });
}

// Asked to end as a session's logout asks, the game ends as when closed:
// the link closes, so that a brick without a watchdog stops too.
TEST_F(CloseTest, TerminatingTheProgramDuringARunOnATcpPeerClosesTheLinkToo) {
    endARunOnATcpPeer([this](XDisplay::Window) {
        ::kill(game->pid(), SIGTERM);
        const std::optional<int> status = game->waitForEnd(1s);
        ASSERT_TRUE(status) << "the program still runs a second after SIGTERM";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    });
}

TEST_F(CloseTest, ClosingTheCourseWindowAloneKeepsTheGameRunning) {
    startGame({"TARN_PORT=sim"});
    const auto course = display->findWindow(CourseTitle, 20s);
    ASSERT_TRUE(course) << "no course window";
    const XDisplay::Window window = gameWindow();
    display->askToClose(*course);
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(display->findWindow(CourseTitle, 0ms));
    EXPECT_TRUE(game->running());
    EXPECT_TRUE(display->findWindow(GameTitle, 0ms));
    closeGameAndExpectTheEnd(window);
}

} // namespace
} // namespace stiromat::test

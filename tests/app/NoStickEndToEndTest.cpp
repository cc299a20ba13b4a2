// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a TCP port with no joystick, on virtual X screens, against a
// brick that answers every request: the on-screen stick opens in a window
// of its own beside the game window without covering it, a run started
// without touching it keeps the model standing, and the arrow keys in that
// window drive the model.

#include "support/GameOnScreen.h"
#include "support/ReadyBrick.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* StickTitle = "Stiromat-Orn stick";

// A ready brick of kind 6 whose sensors read 0, so a run never finishes;
// it keeps the command texts the game sends, in order.
class AnsweringBrick {
public:
    AnsweringBrick() {
        peer_.start([this](ScriptedPeer& p) {
            if (!p.accept(20s))
                return;
            while (const auto line = p.readLine(30s)) {
                keepCommand(*line);
                p.send(readyBrickReply(*line));
            }
        });
    }

    std::string portName() const { return peer_.portName(); }

    std::vector<std::string> commands() const {
        const std::lock_guard lock(mutex_);
        return commands_;
    }

    // Waits until `command` has come after the first `after` commands; the
    // number of commands seen by then, or nothing.
    std::optional<std::size_t> waitFor(const std::string& command, std::size_t after = 0,
                                       Clock::duration patience = 10s) const {
        for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
            const std::vector<std::string> seen = commands();
            if (seen.size() > after && std::find(seen.begin() + static_cast<std::ptrdiff_t>(after),
                                                 seen.end(), command) != seen.end())
                return seen.size();
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    // "12 cmd 2 0 dir 0,4" carries the command text "dir 0,4".
    void keepCommand(const std::string& line) {
        const auto cmd = line.find(" cmd ");
        if (cmd == std::string::npos)
            return;
        std::size_t text = cmd + 5;
        for (int word = 0; word < 2 && text != std::string::npos; ++word) {
            text = line.find(' ', text);
            if (text != std::string::npos)
                ++text;
        }
        if (text == std::string::npos)
            return;
        const std::lock_guard lock(mutex_);
        commands_.push_back(line.substr(text));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
    ScriptedPeer peer_{ScriptedPeer::Medium::Tcp};
};

// The game with no joystick on one virtual screen, its link to the brick.
// The parts start in the order they are declared and end the other way
// round: the game before the brick, the brick before the screen.
struct NoStickGame {
    explicit NoStickGame(VirtualDisplay::Size size) : screen(size) {
        if (screen.running())
            program = screen.startGame({"TARN_PORT=" + brick.portName()});
    }

    GameOnScreen screen;
    AnsweringBrick brick;
    std::unique_ptr<ChildProcess> program;
};

class StickWindowPlacement : public ::testing::TestWithParam<VirtualDisplay::Size> {};

TEST_P(StickWindowPlacement, BothWindowsWhollyOnTheScreenAndApart) {
    NoStickGame game(GetParam());
    ASSERT_TRUE(game.screen.running()) << "Xvfb did not start";
    const auto gameAt = game.screen.settled(GameOnScreen::GameTitle);
    const auto stickAt = game.screen.settled(StickTitle);
    ASSERT_TRUE(gameAt && stickAt) << "the game window and the stick window did not both open";
    const XDisplay::Rect whole = game.screen.display().screen();
    EXPECT_TRUE(gameAt->place.within(whole)) << "game window";
    EXPECT_TRUE(stickAt->place.within(whole)) << "stick window";
    EXPECT_FALSE(gameAt->place.overlaps(stickAt->place));
}

INSTANTIATE_TEST_SUITE_P(Screens, StickWindowPlacement,
                         ::testing::ValuesIn(GameOnScreen::PlayersScreens),
                         ::testing::PrintToStringParamName());

bool drives(const std::string& command) {
    return (command.starts_with("dir ") || command.starts_with("out 2,")) && command != "dir 0,4" &&
           command != "out 2,4";
}

TEST(NoStick, ARunStandsTheModelStillUntilTheOnScreenStickDrivesIt) {
    NoStickGame game({1280, 1024});
    ASSERT_TRUE(game.screen.running()) << "Xvfb did not start";
    const auto gameAt = game.screen.settled(GameOnScreen::GameTitle);
    ASSERT_TRUE(gameAt) << "no game window";
    ASSERT_TRUE(game.screen.startRun(gameAt->place, 5s)) << "the run did not start";

    // Three ticks with nobody at the stick: the centred stick's commands.
    std::size_t seen = 0;
    for (int tick = 0; tick < 3; ++tick) {
        const auto next = game.brick.waitFor("setv 31,2,1", seen);
        ASSERT_TRUE(next) << "no drive tick reached the brick";
        seen = *next;
    }
    const std::vector<std::string> standing = game.brick.commands();
    const auto sent = [&standing](const std::string& command) {
        return std::find(standing.begin(), standing.end(), command) != standing.end();
    };
    std::string all;
    for (const std::string& command : standing)
        all += " / " + command;
    EXPECT_TRUE(sent("dir 0,4") && sent("out 2,4")) << all;
    EXPECT_TRUE(std::none_of(standing.begin(), standing.end(), drives))
        << "a wheel was driven with nobody at the stick:" << all;

    // Forwards with the arrow key in the stick window, then let go.
    const auto stick = game.screen.settled(StickTitle);
    ASSERT_TRUE(stick) << "no stick window";
    // Qt hands a key to the window it last knew to have the keyboard: a
    // key pressed before the click's focus has reached it goes to the game
    // window, and the person presses it again, as a player would.
    XDisplay& person = game.screen.display();
    std::optional<std::size_t> forwards;
    for (int attempt = 0; attempt < 3 && !forwards; ++attempt) {
        person.click(stick->place.x + stick->place.width / 2, stick->place.y + 10);
        person.key("Up", true);
        forwards = game.brick.waitFor("dir 2,3", seen, attempt < 2 ? 3s : 10s);
        person.key("Up", false);
    }
    ASSERT_TRUE(forwards) << "the arrow key did not drive the model";
    EXPECT_TRUE(game.brick.waitFor("out 2,3", seen));
    EXPECT_TRUE(game.brick.waitFor("dir 0,4", *forwards)) << "letting go did not stop it";
}

} // namespace
} // namespace stiromat::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a TCP port with no joystick, on virtual X screens, against a
// brick that answers every request: the on-screen stick opens in a window
// of its own beside the game window without covering it, a run started
// without touching it keeps the model standing, and the arrow keys in that
// window drive the model.

#include "support/ChildProcess.h"
#include "support/ScriptedPeer.h"
#include "support/VirtualDisplay.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* GameTitle = "Stiromat-Orn";
constexpr const char* StickTitle = "Stiromat-Orn stick";
// Twips to a pixel at the 96 dots per inch of the virtual screen.
constexpr int TwipsPerPixel = 15;

// A ready brick of kind 6 whose sensors read 0, so a run never finishes;
// it keeps the command texts the game sends, in order.
class AnsweringBrick {
public:
    AnsweringBrick() {
        peer_.start([this](ScriptedPeer& p) {
            if (!p.accept(20s))
                return;
            while (const auto line = p.readLine(30s)) {
                const std::string sequence = line->substr(0, line->find(' '));
                std::string value = "0";
                if (line->ends_with(" hello 1") || line->ends_with(" value 3"))
                    value = "1";
                else if (line->ends_with(" value 6"))
                    value = "6";
                keepCommand(*line);
                p.send(sequence + " ok " + value + "\n");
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
    std::optional<std::size_t> waitFor(const std::string& command, std::size_t after = 0) const {
        for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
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

bool within(const XDisplay::Rect& inner, const XDisplay::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlap(const XDisplay::Rect& a, const XDisplay::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

struct ScreenSize {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const ScreenSize& size) {
    return out << size.width << "x" << size.height;
}

// The game with no joystick on one virtual screen, its link to the brick.
// The parts start in the order they are declared and end the other way
// round: the X connection before the game, the game before the brick and
// the server.
struct NoStickGame {
    explicit NoStickGame(ScreenSize size) : screen(size.width, size.height) {
        if (!screen.running())
            return;
        std::vector<std::string> environment = screen.environment();
        environment.push_back("TARN_PORT=" + brick.portName());
        program = std::make_unique<ChildProcess>(STIROMAT_PROGRAM, std::vector<std::string>{},
                                                 environment);
        display = std::make_unique<XDisplay>(screen.name());
    }

    bool running() { return screen.running() && display && display->open(); }

    // A window of the game, once it stands where it goes.
    std::optional<XDisplay::Rect> place(const char* title) {
        const auto window = display->findWindow(title, 20s);
        if (!window)
            return std::nullopt;
        return display->settledGeometry(*window, 5s);
    }

    // Clicks the middle of a control the design places at these twips.
    void clickControl(int left, int top, int width, int height) {
        display->click(game.x + (left + width / 2) / TwipsPerPixel,
                       game.y + (top + height / 2) / TwipsPerPixel);
    }

    // Fills in the player and presses Start; true once the button is gone.
    bool startRun() {
        const XDisplay::Rect start{game.x + 600 / TwipsPerPixel, game.y + 3720 / TwipsPerPixel,
                                   2655 / TwipsPerPixel, 855 / TwipsPerPixel};
        const auto before = display->pixels(start);
        clickControl(5280, 3840, 2415, 375);
        display->type("Anna");
        clickControl(5280, 4320, 2415, 375);
        display->type("Dorpsstraat 1");
        clickControl(5280, 4800, 2415, 375);
        display->type("1234 AB Ergens");
        clickControl(600, 3720, 2655, 855);
        for (const auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
            if (display->pixels(start) != before)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    VirtualDisplay screen;
    AnsweringBrick brick;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<XDisplay> display;
    XDisplay::Rect game;
};

class StickWindowPlacement : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(StickWindowPlacement, BothWindowsWhollyOnTheScreenAndApart) {
    NoStickGame game(GetParam());
    ASSERT_TRUE(game.running()) << "Xvfb did not start";
    const auto gameAt = game.place(GameTitle);
    const auto stickAt = game.place(StickTitle);
    ASSERT_TRUE(gameAt && stickAt) << "the game window and the stick window did not both open";
    const XDisplay::Rect whole = game.display->screen();
    EXPECT_TRUE(within(*gameAt, whole)) << "game window";
    EXPECT_TRUE(within(*stickAt, whole)) << "stick window";
    EXPECT_FALSE(overlap(*gameAt, *stickAt));
}

INSTANTIATE_TEST_SUITE_P(Screens, StickWindowPlacement,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1280, 1024},
                                           ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& screen) {
                             return std::to_string(screen.param.width) + "x" +
                                    std::to_string(screen.param.height);
                         });

bool drives(const std::string& command) {
    return (command.starts_with("dir ") || command.starts_with("out 2,")) && command != "dir 0,4" &&
           command != "out 2,4";
}

TEST(NoStick, ARunStandsTheModelStillUntilTheOnScreenStickDrivesIt) {
    NoStickGame game(ScreenSize{1280, 1024});
    ASSERT_TRUE(game.running()) << "Xvfb did not start";
    const auto gameAt = game.place(GameTitle);
    ASSERT_TRUE(gameAt) << "no game window";
    game.game = *gameAt;
    ASSERT_TRUE(game.startRun()) << "the run did not start";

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
    const auto stick = game.place(StickTitle);
    ASSERT_TRUE(stick) << "no stick window";
    game.display->click(stick->x + stick->width / 2, stick->y + 10);
    game.display->key("Up", true);
    const auto forwards = game.brick.waitFor("dir 2,3", seen);
    game.display->key("Up", false);
    ASSERT_TRUE(forwards) << "the arrow key did not drive the model";
    EXPECT_TRUE(game.brick.waitFor("out 2,3", seen));
    EXPECT_TRUE(game.brick.waitFor("dir 0,4", *forwards)) << "letting go did not stop it";
}

} // namespace
} // namespace stiromat::test

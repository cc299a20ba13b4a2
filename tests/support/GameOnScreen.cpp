// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GameOnScreen.h"

#include <thread>

namespace stiromat::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Twips to a pixel at the 96 dots per inch of the virtual screen.
constexpr int TwipsPerPixel = 15;

} // namespace

// The screen is a member before the display, so it is set up by the time its name is used to
// connect.
GameOnScreen::GameOnScreen(VirtualDisplay::Size size)
    : screen_(size.width, size.height), display_(screen_.name()) {}

std::unique_ptr<ChildProcess> GameOnScreen::startGame(const std::vector<std::string>& environment,
                                                      const std::vector<std::string>& arguments,
                                                      ChildProcess::Errors errors) {
    std::vector<std::string> all = screen_.environment();
    all.insert(all.end(), environment.begin(), environment.end());
    return std::make_unique<ChildProcess>(STIROMAT_PROGRAM, arguments, all, errors);
}

std::optional<GameOnScreen::Shown> GameOnScreen::settled(const std::string& title,
                                                         std::chrono::milliseconds within) {
    // The time given covers finding the window; standing still has five seconds of its own, so the
    // two waits can add up to within plus 5 s.
    const auto window = display_.findWindow(title, within);
    if (!window)
        return std::nullopt;
    const auto place = display_.settledGeometry(*window, 5s);
    if (!place)
        return std::nullopt;
    return Shown{*window, *place};
}

void GameOnScreen::clickControl(const XDisplay::Rect& game, Twips control) {
    // The middle is worked out in twips and then cut down to whole pixels: for Text3, (5280 +
    // 1207) / 15 = 432 across and (3840 + 187) / 15 = 268 down from the window's corner.
    display_.click(game.x + (control.left + control.width / 2) / TwipsPerPixel,
                   game.y + (control.top + control.height / 2) / TwipsPerPixel);
}

void GameOnScreen::enterPlayerAndPressStart(const XDisplay::Rect& game) {
    // Each click comes before its text, so that the typing goes to that box.
    clickControl(game, Text3);
    display_.type(PlayerName);
    clickControl(game, Text4);
    display_.type(PlayerStreet);
    clickControl(game, Text5);
    display_.type(PlayerTown);
    clickControl(game, CmdStart);
}

bool GameOnScreen::startRun(const XDisplay::Rect& game, std::chrono::milliseconds within) {
    // The button's rectangle in screen pixels: 40 right and 248 down from the window's corner, 177
    // by 57 in size.
    const XDisplay::Rect start{game.x + CmdStart.left / TwipsPerPixel,
                               game.y + CmdStart.top / TwipsPerPixel,
                               CmdStart.width / TwipsPerPixel, CmdStart.height / TwipsPerPixel};
    // Taken before the player is typed in, so that a button that changes right after the press is
    // still compared with its old look.
    const auto before = display_.pixels(start);
    enterPlayerAndPressStart(game);
    // The time starts once the form is filled in. With a time of zero Start is still pressed, but
    // the answer is false.
    for (const auto deadline = Clock::now() + within; Clock::now() < deadline;) {
        if (display_.pixels(start) != before)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

} // namespace stiromat::test

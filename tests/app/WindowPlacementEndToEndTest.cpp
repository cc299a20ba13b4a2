// SPDX-License-Identifier: GPL-3.0-or-later
// The game on the built-in simulator on virtual X screens of the sizes
// players have: the game window and the course window are both wholly on
// the screen, apart, and centred together.

#include "support/GameOnScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace stiromat::test {

// Kept out of the unnamed namespace so that GoogleTest's message templates find it by
// argument-dependent lookup. A window of 640 by 480 at 10, 20 prints as 640x480+10+20.
std::ostream& operator<<(std::ostream& out, const XDisplay::Rect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

using namespace std::chrono_literals;

class WindowPlacement : public ::testing::TestWithParam<VirtualDisplay::Size> {};

TEST_P(WindowPlacement, BothWindowsWhollyOnTheScreenApartAndCentredTogether) {
    GameOnScreen screen(GetParam());
    ASSERT_TRUE(screen.running()) << "Xvfb did not start";
    const auto game = screen.startGame({"TARN_PORT=sim"});

    // The first wait is the longer because it also covers the program's start. Both results may be
    // empty, so they are checked before their places are read.
    const auto course = screen.settled("Stiromat-Orn course", 20s);
    const auto window = screen.settled(GameOnScreen::GameTitle, 5s);
    ASSERT_TRUE(course && window) << "the windows did not open";
    const XDisplay::Rect coursePlace = course->place;
    const XDisplay::Rect gamePlace = window->place;

    const XDisplay::Rect whole = screen.display().screen();
    EXPECT_TRUE(gamePlace.within(whole)) << gamePlace;
    EXPECT_TRUE(coursePlace.within(whole)) << coursePlace;
    EXPECT_FALSE(gamePlace.overlaps(coursePlace)) << gamePlace << " and " << coursePlace;
    // The smallest box around both windows, whichever of them lies further left or higher up.
    const int left = std::min(gamePlace.x, coursePlace.x);
    const int top = std::min(gamePlace.y, coursePlace.y);
    const int right = std::max(gamePlace.x + gamePlace.width, coursePlace.x + coursePlace.width);
    const int bottom = std::max(gamePlace.y + gamePlace.height, coursePlace.y + coursePlace.height);
    // The margins are left and width - right, so this sum is their difference, and 0 means
    // centred. On a width of 1024, a box from 100 to 924 gives 0 and one from 101 to 925 gives 2,
    // the most allowed: the box may sit one pixel off centre.
    EXPECT_LE(std::abs(left + right - whole.width), 2) << "centred across";
    EXPECT_LE(std::abs(top + bottom - whole.height), 2) << "centred from top to bottom";
}

// Each screen size is a test of its own, named by its printed value, so the sizes must print as
// distinct, valid test names.
INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacement,
                         ::testing::ValuesIn(GameOnScreen::PlayersScreens),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace stiromat::test

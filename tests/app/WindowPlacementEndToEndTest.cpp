// SPDX-License-Identifier: GPL-3.0-or-later
// The game on the built-in simulator on virtual X screens of the sizes
// players have: the game window and the course window are both wholly on
// the screen, apart, and centred together.

#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace stiromat::test {

std::ostream& operator<<(std::ostream& out, const XDisplay::Rect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

using namespace std::chrono_literals;

struct ScreenSize {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const ScreenSize& size) {
    return out << size.width << "x" << size.height;
}

bool within(const XDisplay::Rect& inner, const XDisplay::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlap(const XDisplay::Rect& a, const XDisplay::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class WindowPlacement : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(WindowPlacement, BothWindowsWhollyOnTheScreenApartAndCentredTogether) {
    const ScreenSize size = GetParam();
    VirtualDisplay screen(size.width, size.height);
    ASSERT_TRUE(screen.running()) << "Xvfb did not start";
    std::vector<std::string> environment = screen.environment();
    environment.push_back("TARN_PORT=sim");
    ChildProcess game(STIROMAT_PROGRAM, {}, environment);
    XDisplay display(screen.name());
    ASSERT_TRUE(display.open());

    const auto course = display.findWindow("Stiromat-Orn course", 20s);
    const auto window = display.findWindow("Stiromat-Orn", 5s);
    ASSERT_TRUE(course && window) << "the windows did not open";
    const auto coursePlace = display.settledGeometry(*course, 5s);
    const auto gamePlace = display.settledGeometry(*window, 5s);
    ASSERT_TRUE(coursePlace && gamePlace);

    const XDisplay::Rect whole = display.screen();
    EXPECT_TRUE(within(*gamePlace, whole)) << *gamePlace;
    EXPECT_TRUE(within(*coursePlace, whole)) << *coursePlace;
    EXPECT_FALSE(overlap(*gamePlace, *coursePlace)) << *gamePlace << " and " << *coursePlace;
    const int left = std::min(gamePlace->x, coursePlace->x);
    const int top = std::min(gamePlace->y, coursePlace->y);
    const int right =
        std::max(gamePlace->x + gamePlace->width, coursePlace->x + coursePlace->width);
    const int bottom =
        std::max(gamePlace->y + gamePlace->height, coursePlace->y + coursePlace->height);
    EXPECT_LE(std::abs(left + right - whole.width), 2) << "centred across";
    EXPECT_LE(std::abs(top + bottom - whole.height), 2) << "centred from top to bottom";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacement,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1280, 1024},
                                           ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& screen) {
                             return std::to_string(screen.param.width) + "x" +
                                    std::to_string(screen.param.height);
                         });

} // namespace
} // namespace stiromat::test

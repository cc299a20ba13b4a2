// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PairPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace stiromat {
namespace {

// The game window and the course window on the built-in course as they
// measure at 96 dots per inch; at 192 every size doubles.
const QSize GameFrame(523, 472);
const CourseSizes Course96{QSize(1001, 622), QSize(800, 600), QSize(200, 150), QSize(401, 250)};

CourseSizes doubled(const CourseSizes& sizes) {
    return {sizes.preferred * 2, sizes.course * 2, sizes.leastCourse * 2, sizes.minimum * 2};
}

struct ScreenCase {
    const char* name;
    QSize screen;
    int dpi;
    QMargins frame;
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& c) {
    return out << c.name << " at " << c.dpi << " dpi";
}

class CoursePairPlacement : public ::testing::TestWithParam<ScreenCase> {};

// On every screen of the kinds players have, both windows are wholly on it,
// apart, the pair centred, and the course keeps its shape at a playable size.
TEST_P(CoursePairPlacement, BothWhollyOnTheScreenApartAndCentredWithAPlayableCourse) {
    const ScreenCase& c = GetParam();
    const int scale = c.dpi / 96;
    const CourseSizes sizes = scale == 2 ? doubled(Course96) : Course96;
    const QRect screen(QPoint(0, 0), c.screen * scale);
    const QRect game(QPoint(40, 30), GameFrame * scale);

    const PairPlace place = planCoursePair(screen, game, c.frame, sizes);

    EXPECT_EQ(place.game.size(), game.size()) << "the game window keeps its size";
    EXPECT_TRUE(screen.contains(place.game)) << "game window";
    EXPECT_TRUE(screen.contains(place.course)) << "course window";
    EXPECT_FALSE(place.game.intersects(place.course));
    const QRect pair = place.game.united(place.course);
    EXPECT_LE(std::abs(pair.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(pair.center().y() - screen.center().y()), 1);
    EXPECT_EQ(place.course.marginsRemoved(c.frame).size(), place.courseClient)
        << "the frame is around the client";

    const QSize view = place.courseClient - (sizes.preferred - sizes.course);
    EXPECT_GE(view.width(), sizes.leastCourse.width());
    EXPECT_GE(view.height(), sizes.leastCourse.height());
    EXPECT_LE(view.width(), sizes.course.width());
    // The panel beside the course may keep the window from growing as low
    // as the course alone would.
    if (place.courseClient.height() > sizes.minimum.height()) {
        EXPECT_NEAR(double(view.width()) / view.height(),
                    double(sizes.course.width()) / sizes.course.height(), 0.01)
            << "the course keeps its shape";
    }
}

const QMargins NoFrame;
// A window manager's frame: a title bar and thin edges.
const QMargins Decorated(2, 28, 2, 2);

// The screens of the kinds players have.
const ScreenCase Screens[] = {ScreenCase{"1024x768", {1024, 768}, 96, NoFrame},
                              ScreenCase{"1280x1024", {1280, 1024}, 96, NoFrame},
                              ScreenCase{"1366x768", {1366, 768}, 96, NoFrame},
                              ScreenCase{"1920x1080", {1920, 1080}, 96, NoFrame},
                              ScreenCase{"1024x768", {1024, 768}, 192, NoFrame},
                              ScreenCase{"1280x1024", {1280, 1024}, 192, NoFrame},
                              ScreenCase{"1366x768", {1366, 768}, 192, NoFrame},
                              ScreenCase{"1920x1080", {1920, 1080}, 192, NoFrame},
                              ScreenCase{"1024x768 framed", {1024, 768}, 96, Decorated},
                              ScreenCase{"1920x1080 framed", {1920, 1080}, 96, Decorated}};

INSTANTIATE_TEST_SUITE_P(Screens, CoursePairPlacement, ::testing::ValuesIn(Screens));

TEST(CoursePair, WithRoomToSpareBothTakeTheirPreferredSizeSideBySide) {
    const PairPlace place =
        planCoursePair(QRect(0, 0, 1920, 1080), QRect(QPoint(700, 300), GameFrame), {}, Course96);
    EXPECT_EQ(place.courseClient, Course96.preferred);
    // 523 + 8 + 1001 wide and 622 high, in the middle of the screen.
    EXPECT_EQ(place.game, QRect(QPoint(194, 229), GameFrame));
    EXPECT_EQ(place.course, QRect(QPoint(725, 229), Course96.preferred));
}

TEST(CoursePair, TheFreeAreaIsWhereTheyGoNotTheWholeScreen) {
    // A panel at the top and one at the left take part of the screen.
    const QRect available(60, 32, 1860, 1048);
    const PairPlace place = planCoursePair(available, QRect(QPoint(0, 0), GameFrame), {}, Course96);
    EXPECT_TRUE(available.contains(place.game.united(place.course)));
    EXPECT_EQ(place.game.united(place.course).center(), available.center());
}

TEST(CoursePair, WithNoPlayableRoomBesideTheCourseWindowGoesBelow) {
    // A screen turned upright.
    const QRect screen(0, 0, 800, 1280);
    const PairPlace place = planCoursePair(screen, QRect(QPoint(0, 0), GameFrame), {}, Course96);
    EXPECT_GE(place.course.top(), place.game.bottom() + WindowGap);
    EXPECT_TRUE(screen.contains(place.course));
    EXPECT_EQ(place.courseClient.width(), 800) << "as wide as the screen allows";
}

TEST(CoursePair, OnAScreenTooSmallForBothTheGameStaysCentredAndBothStayOnIt) {
    const QRect screen(0, 0, 640, 480);
    const PairPlace place = planCoursePair(screen, QRect(QPoint(0, 0), GameFrame), {}, Course96);
    EXPECT_EQ(place.game.center(), screen.center());
    EXPECT_TRUE(screen.contains(place.course));
    EXPECT_GE(place.courseClient.width(), Course96.minimum.width());
}

// The on-screen stick's window as it measures at 96 dots per inch.
const QSize StickClient(200, 224);

class StickBesideGame : public ::testing::TestWithParam<ScreenCase> {};

// The game window stands centred, where it opens, and stays there; the
// stick window opens beside it, wholly on the screen and apart from it.
TEST_P(StickBesideGame, WhollyOnTheScreenAndApartFromTheCentredGame) {
    const ScreenCase& c = GetParam();
    const int scale = c.dpi / 96;
    const QRect screen(QPoint(0, 0), c.screen * scale);
    QRect game(QPoint(0, 0), GameFrame * scale);
    game.moveCenter(screen.center());

    const QRect stick = planWindowBesideGame(screen, game, c.frame, StickClient * scale);

    EXPECT_EQ(stick.marginsRemoved(c.frame).size(), StickClient * scale);
    EXPECT_TRUE(screen.contains(stick)) << "stick window";
    EXPECT_FALSE(stick.intersects(game));
    EXPECT_EQ(stick.left(), game.right() + 1 + WindowGap) << "to the right of the game";
    EXPECT_EQ(stick.top(), game.top());
}

INSTANTIATE_TEST_SUITE_P(Screens, StickBesideGame, ::testing::ValuesIn(Screens));

struct SideCase {
    const char* name;
    QRect screen;
    QPoint gameAt;
    QRect expected;
};

class StickSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(StickSide, TakesTheFirstSideWithRoomInTheOrderRightLeftBelowAbove) {
    const SideCase& c = GetParam();
    const QRect game(c.gameAt, GameFrame);
    EXPECT_EQ(planWindowBesideGame(c.screen, game, {}, StickClient), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sides, StickSide,
                         ::testing::Values(
                             // The player moved the game window to the right edge.
                             SideCase{"Left", QRect(0, 0, 1280, 1024), QPoint(757, 100),
                                      QRect(QPoint(757 - 8 - 200, 100), StickClient)},
                             // An upright screen: below, level with the game's left edge.
                             SideCase{"Below", QRect(0, 0, 600, 1024), QPoint(40, 100),
                                      QRect(QPoint(40, 100 + 472 + 8), StickClient)},
                             SideCase{"Above", QRect(0, 0, 600, 1024), QPoint(40, 540),
                                      QRect(QPoint(40, 540 - 8 - 224), StickClient)},
                             // Beside the game but held within the screen's height.
                             SideCase{"HeldOnTheScreen", QRect(0, 0, 1280, 700), QPoint(100, 600),
                                      QRect(QPoint(100 + 523 + 8, 700 - 224), StickClient)},
                             // No room on any side: the lower right corner.
                             SideCase{"Corner", QRect(0, 0, 640, 480), QPoint(58, 4),
                                      QRect(QPoint(640 - 200, 480 - 224), StickClient)}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace stiromat

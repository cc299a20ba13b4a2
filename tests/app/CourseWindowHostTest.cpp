// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseWindowHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace stiromat {
namespace {

using PairPlace = CourseWindowHost::PairPlace;
using CourseSizes = CourseWindowHost::CourseSizes;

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

class PairPlacement : public ::testing::TestWithParam<ScreenCase> {};

// On every screen of the kinds players have, both windows are wholly on it,
// apart, the pair centred, and the course keeps its shape at a playable size.
TEST_P(PairPlacement, BothWhollyOnTheScreenApartAndCentredWithAPlayableCourse) {
    const ScreenCase& c = GetParam();
    const int scale = c.dpi / 96;
    const CourseSizes sizes = scale == 2 ? doubled(Course96) : Course96;
    const QRect screen(QPoint(0, 0), c.screen * scale);
    const QRect game(QPoint(40, 30), GameFrame * scale);

    const PairPlace place = CourseWindowHost::placePair(screen, game, c.frame, sizes);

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

INSTANTIATE_TEST_SUITE_P(
    Screens, PairPlacement,
    ::testing::Values(ScreenCase{"1024x768", {1024, 768}, 96, NoFrame},
                      ScreenCase{"1280x1024", {1280, 1024}, 96, NoFrame},
                      ScreenCase{"1366x768", {1366, 768}, 96, NoFrame},
                      ScreenCase{"1920x1080", {1920, 1080}, 96, NoFrame},
                      ScreenCase{"1024x768", {1024, 768}, 192, NoFrame},
                      ScreenCase{"1280x1024", {1280, 1024}, 192, NoFrame},
                      ScreenCase{"1366x768", {1366, 768}, 192, NoFrame},
                      ScreenCase{"1920x1080", {1920, 1080}, 192, NoFrame},
                      ScreenCase{"1024x768 framed", {1024, 768}, 96, Decorated},
                      ScreenCase{"1920x1080 framed", {1920, 1080}, 96, Decorated}));

TEST(PairPlace, WithRoomToSpareBothTakeTheirPreferredSizeSideBySide) {
    const PairPlace place = CourseWindowHost::placePair(
        QRect(0, 0, 1920, 1080), QRect(QPoint(700, 300), GameFrame), {}, Course96);
    EXPECT_EQ(place.courseClient, Course96.preferred);
    // 523 + 8 + 1001 wide and 622 high, in the middle of the screen.
    EXPECT_EQ(place.game, QRect(QPoint(194, 229), GameFrame));
    EXPECT_EQ(place.course, QRect(QPoint(725, 229), Course96.preferred));
}

TEST(PairPlace, TheFreeAreaIsWhereTheyGoNotTheWholeScreen) {
    // A panel at the top and one at the left take part of the screen.
    const QRect available(60, 32, 1860, 1048);
    const PairPlace place =
        CourseWindowHost::placePair(available, QRect(QPoint(0, 0), GameFrame), {}, Course96);
    EXPECT_TRUE(available.contains(place.game.united(place.course)));
    EXPECT_EQ(place.game.united(place.course).center(), available.center());
}

TEST(PairPlace, WithNoPlayableRoomBesideTheCourseWindowGoesBelow) {
    // A screen turned upright.
    const QRect screen(0, 0, 800, 1280);
    const PairPlace place =
        CourseWindowHost::placePair(screen, QRect(QPoint(0, 0), GameFrame), {}, Course96);
    EXPECT_GE(place.course.top(), place.game.bottom() + CourseWindowHost::Gap);
    EXPECT_TRUE(screen.contains(place.course));
    EXPECT_EQ(place.courseClient.width(), 800) << "as wide as the screen allows";
}

TEST(PairPlace, OnAScreenTooSmallForBothTheGameStaysCentredAndBothStayOnIt) {
    const QRect screen(0, 0, 640, 480);
    const PairPlace place =
        CourseWindowHost::placePair(screen, QRect(QPoint(0, 0), GameFrame), {}, Course96);
    EXPECT_EQ(place.game.center(), screen.center());
    EXPECT_TRUE(screen.contains(place.course));
    EXPECT_GE(place.courseClient.width(), Course96.minimum.width());
}

} // namespace
} // namespace stiromat

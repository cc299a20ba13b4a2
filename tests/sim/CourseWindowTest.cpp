/*
 * Drives the course window against a real simulated brick and world, with time that moves only
 * when a test adds to it. Commands go to the simulator, a frame of the window carries the new time
 * on to the brick and the model, and the tests then read the grabbed picture, the status text or
 * the stick. Nothing moves until both the clock has been advanced and a frame has run, so each
 * test changes the clock first and takes a picture after.
 */
#include "sim/view/CourseWindow.h"
#include "sim/Simulator.h"
#include "sim/World.h"
#include "sim/view/CourseView.h"
#include "sim/view/CourseWindowHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace std::chrono_literals;
using stiromat::sim::Course;
using stiromat::sim::CourseWindow;
using stiromat::sim::OnScreenStick;
using stiromat::sim::Point;
using stiromat::sim::Simulator;
using stiromat::sim::World;

namespace {

constexpr std::uint32_t Centre = OnScreenStick::Centre;

class CourseWindowTest : public ::testing::Test {
protected:
    // Inputs 1 and 2 get their modes here, so a test can poll at once. The window is sized and
    // shown first because the pictures are grabbed from its laid-out course view.
    CourseWindowTest() {
        window.setSimulator(&simulator);
        window.resize(window.sizeHint());
        window.show();
        for (const char* command : {"sent 1,3", "senm 1,4,0", "senm 2,1,0"})
            simulator.command(command, now);
    }

    // Runs one frame before grabbing, as the frame is what brings the brick up to the test's
    // clock. With COURSE_PICTURE set, each call writes to the same path, so the last picture taken
    // is the one left there.
    QImage picture() {
        window.frame();
        QImage image = window.courseView().grab().toImage();
        if (qEnvironmentVariableIsSet("COURSE_PICTURE"))
            image.save(qEnvironmentVariable("COURSE_PICTURE"));
        return image;
    }

    // The colour of the model's body a little ahead of its centre.
    QColor bodyAt(const QImage& image) {
        // Screen y grows downwards, hence the minus: a heading of a quarter turn gives the point
        // (x, y - 4), above the centre.
        const auto& pose = world.pose();
        const QPointF at = window.courseView().toScreen(
            {pose.x + 4 * std::cos(pose.heading), pose.y - 4 * std::sin(pose.heading)});
        return image.pixelColor(at.toPoint());
    }

    // Declared in order of need: the simulator is built on the world, and the window on the world
    // and a clock that reads this field at each call.
    std::chrono::milliseconds now{1000};
    World world{Course::makeDefault()};
    Simulator simulator{world};
    CourseWindow window{world, [this] { return now; }};
};

// The model's body is the one blue thing on the course.
bool isBody(const QColor& colour) {
    // Asks for strong blue that also stands clear of red and green. (40, 80, 200) passes; white
    // fails, since its blue is no higher than the rest.
    return colour.blue() > 140 && colour.blue() > colour.red() + 60 &&
           colour.blue() > colour.green() + 60;
}

TEST_F(CourseWindowTest, DrawsTheModelWhereItStandsAndFollowsIt) {
    const QImage before = picture();
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(isBody(bodyAt(before)));
    const Point start{world.pose().x, world.pose().y};

    simulator.command("dir 2,3", now);
    simulator.command("out 2,3", now);
    // Stays under the watchdog's one second, so the motors are still on when the status text is
    // read below.
    now += 900ms;
    const QImage after = picture();
    EXPECT_NEAR(start.y - world.pose().y, 0.9 * World::Speed, 0.5)
        << "a frame lets the brick's time pass";
    EXPECT_TRUE(isBody(bodyAt(after)));
    // The same spot 4 ahead of the centre that was sampled before the move, now expected to show
    // the course.
    const QPointF old = window.courseView().toScreen({start.x, start.y - 4});
    EXPECT_FALSE(isBody(after.pixelColor(old.toPoint()))) << "the model has left its old place";
    EXPECT_TRUE(window.statusText().contains("A (right wheel): on, forwards"));
    EXPECT_TRUE(window.statusText().contains("B (left wheel): on, forwards"));
    EXPECT_TRUE(window.statusText().contains("C (lamp): off"));
}

TEST_F(CourseWindowTest, ShowsPollsAndTheWatchdog) {
    simulator.command("out 2,7", now);
    const std::int32_t reading = simulator.command("poll 9,1", now);
    picture();
    EXPECT_TRUE(window.statusText().contains(QString("1: %1").arg(reading)));
    EXPECT_TRUE(window.statusText().contains("Watchdog: running"));
    EXPECT_TRUE(window.statusText().contains("C (lamp): on"));
    // Past the watchdog's second with no request in between, so the next frame finds the outputs
    // stopped.
    now += 1500ms;
    picture();
    EXPECT_TRUE(window.statusText().contains("Watchdog stopped the motors"));
    EXPECT_TRUE(window.statusText().contains("A (right wheel): off"));
    window.setSimulator(nullptr);
    EXPECT_TRUE(window.statusText().contains("No link to the brick"));
}

TEST_F(CourseWindowTest, ARestingWindowStillShowsTheNextChange) {
    // Enough frames without a change for the window to come to rest; a single frame after the
    // command must then be enough to show the lamp.
    for (int i = 0; i < 2 * CourseWindow::FramesBeforeRest; ++i) {
        now += 33ms;
        picture();
    }
    simulator.command("out 2,4", now);
    picture();
    EXPECT_TRUE(window.statusText().contains("C (lamp): on"));
}

TEST_F(CourseWindowTest, ArrowKeysMoveTheStickAndClosingLetsGo) {
    QTest::keyPress(&window, Qt::Key_Up);
    QTest::keyPress(&window, Qt::Key_Left);
    EXPECT_EQ(window.stick().position().x, 0u);
    EXPECT_EQ(window.stick().position().y, 0u);
    QTest::keyRelease(&window, Qt::Key_Left);
    EXPECT_EQ(window.stick().position().x, Centre);
    // Up is still held and no key release is sent, so closing itself has to bring y back to the
    // centre.
    window.close();
    EXPECT_EQ(window.stick().position().y, Centre);
    // The brick goes on without the window.
    EXPECT_NO_THROW(simulator.command("poll 9,1", now));
}

TEST_F(CourseWindowTest, LampAndBackToStart) {
    simulator.command("dir 0,3", now);
    simulator.command("out 2,3", now);
    now += 500ms;
    picture();
    EXPECT_GT(world.pose().y, world.course().start().y);
    // Moves the model without a command and without time passing; the next picture must still find
    // it at its new place.
    world.placeAtStart();
    const QImage image = picture();
    EXPECT_TRUE(isBody(bodyAt(image)));
}

TEST(CourseWindowPlace, BesideTheGameWindowShrinkingOrOverlappingOnlyWhenItMust) {
    const QSize hint(1000, 600);
    const QSize least(400, 300);
    const QRect game(100, 100, 500, 450);
    struct Case {
        const char* name;
        QRect screen;
        QRect place;
    };
    // The game's right() is 599 and the window starts 8 further on, at 607. On a 1400 wide screen
    // 793 remain, and the height shrinks in proportion: 793 * 600 / 1000 = 475. At 900 only 293
    // would remain, less than the least width of 400, so the window overlaps the game instead. On
    // the low screen it moves up to 0 and loses height but keeps its width.
    const Case cases[] = {
        {"room to spare", QRect(0, 0, 2000, 1000), QRect(607, 100, 1000, 600)},
        {"a little short", QRect(0, 0, 1400, 1000), QRect(607, 100, 793, 475)},
        {"no room at all", QRect(0, 0, 900, 1000), QRect(0, 100, 900, 600)},
        {"low screen", QRect(0, 0, 2000, 500), QRect(607, 0, 1000, 500)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stiromat::sim::CourseWindowHost::placeBeside(c.screen, game, hint, least),
                  c.place)
            << c.name;
}

} // namespace

int main(int argc, char** argv) {
    // Listing the tests runs this too, with no display to be had.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need the application to exist, and it picks its platform while being built, so the
    // variable has to be set before this.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

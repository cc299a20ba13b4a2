// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseWindow.h"
#include "course-window/CourseView.h"
#include "sim/Simulator.h"
#include "sim/World.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

using namespace std::chrono_literals;
using stiromat::course_window::CourseWindow;
using stiromat::sim::Course;
using stiromat::sim::Outputs;
using stiromat::sim::Point;
using stiromat::sim::Simulator;
using stiromat::sim::World;

namespace {

// Drives a course window by hand and checks what it draws, what its status text says and where its
// stick stands. Window and simulator share one World, and the window's clock is the fixture's own
// time, so nothing moves until a test raises that time and asks for a frame. A test usually sends
// commands, advances the time, calls picture() and then looks at pixels or text.
constexpr std::uint32_t Centre = stiromat::JoystickReading::Centre;

class CourseWindowTest : public ::testing::Test {
protected:
    CourseWindowTest() {
        window.setSimulator(&simulator);
        window.resize(window.sizeHint());
        window.show();
        // Sent before each test, so that the tests can poll input 1 straight away.
        for (const char* command : {"sent 1,3", "senm 1,4,0", "senm 2,1,0"})
            simulator.command(command, now);
    }

    QImage picture() {
        // The frame must come before the grab: it brings the simulator up to the present time and
        // refreshes the status text, which is why tests call picture() even when they ignore the
        // image.
        window.frame();
        QImage image = window.courseView().grab().toImage();
        // With the variable set, each call writes to the same path, so the last picture is the one
        // that remains.
        if (qEnvironmentVariableIsSet("COURSE_PICTURE"))
            image.save(qEnvironmentVariable("COURSE_PICTURE"));
        return image;
    }

    // The colour of the model's body a little ahead of its centre.
    QColor bodyAt(const QImage& image) {
        const auto& pose = world.pose();
        // Screen y grows downwards, hence the minus before the sine: at heading pi / 2 the point
        // lies 4 straight above the centre.
        const QPointF at = window.courseView().toScreen(
            {pose.x + 4 * std::cos(pose.heading), pose.y - 4 * std::sin(pose.heading)});
        return image.pixelColor(at.toPoint());
    }

    // The order of these members matters: simulator and window refer to the world, and the
    // window's clock reads this time, so they are built after both and destroyed before them.
    std::chrono::milliseconds now{1000};
    World world{Course::makeDefault()};
    Simulator simulator{world};
    CourseWindow window{world, [this] { return now; }};
};

// The model's body is the one blue thing on the course.
bool isBody(const QColor& colour) {
    // Blue must be strong and also stand out from the other two channels; white and greys fail
    // because their channels are equal.
    return colour.blue() > 140 && colour.blue() > colour.red() + 60 &&
           colour.blue() > colour.green() + 60;
}

TEST_F(CourseWindowTest, DrawsTheModelWhereItStandsAndFollowsIt) {
    const QImage before = picture();
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(isBody(bodyAt(before)));
    const Point start{world.pose().x, world.pose().y};

    // Mask 3 takes outputs A and B together; the lamp C is 4 and stays off.
    simulator.command("dir 2,3", now);
    simulator.command("out 2,3", now);
    // Short enough that the watchdog does not cut the drive, so the full 0.9 seconds count towards
    // the distance.
    now += 900ms;
    const QImage after = picture();
    EXPECT_NEAR(start.y - world.pose().y, 0.9 * World::Speed, 0.5)
        << "a frame lets the brick's time pass";
    EXPECT_TRUE(isBody(bodyAt(after)));
    // The spot where bodyAt looked in the first picture.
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
    // No command comes in this time, which is longer than the watchdog allows; the next frame
    // makes it stop the motors.
    now += 1500ms;
    picture();
    EXPECT_TRUE(window.statusText().contains("Watchdog stopped the motors"));
    EXPECT_TRUE(window.statusText().contains("A (right wheel): off"));
    window.setSimulator(nullptr);
    // No frame is drawn in between: dropping the simulator must change the text at once.
    EXPECT_TRUE(window.statusText().contains("No link to the brick"));
}

TEST_F(CourseWindowTest, ShowsTheOutputsOfABrickThatIsNoSimulator) {
    window.setSimulator(nullptr);
    window.setDriver("Emulated board: brick.hex");
    // As an emulated board's pins set them: the right wheel backwards, the lamp.
    Outputs outputs{};
    // Index 0 is A and index 2 is C; the first flag is on, the second forwards. B keeps its zero
    // value.
    outputs[0] = {true, false};
    outputs[2] = {true, true};
    world.setOutputs(outputs);
    picture();
    EXPECT_TRUE(window.statusText().contains("A (right wheel): on, backwards"));
    EXPECT_TRUE(window.statusText().contains("C (lamp): on"));
    // Naming a driver replaces the message about a missing link, though there is no simulator.
    EXPECT_TRUE(window.statusText().contains("Emulated board: brick.hex"));
    EXPECT_FALSE(window.statusText().contains("No link"));
}

TEST_F(CourseWindowTest, ARestingWindowStillShowsTheNextChange) {
    // Twice the limit with nothing changing, so the window is surely at rest when the lamp comes
    // on; one frame must then show it.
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
    // Up is still held, so just x returns; closing the window must then release y, for no key
    // release is ever sent.
    QTest::keyRelease(&window, Qt::Key_Left);
    EXPECT_EQ(window.stick().position().x, Centre);
    window.close();
    EXPECT_EQ(window.stick().position().y, Centre);
    // The brick goes on without the window.
    EXPECT_NO_THROW(simulator.command("poll 9,1", now));
}

// brick-sim's window: the game steers over the link, so a stick here would
// steer nothing and is not shown.
TEST_F(CourseWindowTest, AWindowWithoutAStickShowsNoneAndIgnoresTheArrowKeys) {
    CourseWindow bare(
        world, [this] { return now; }, CourseWindow::Stick::None);
    bare.show();
    // Finding the view in the ordinary window proves the name is right; otherwise the next check
    // would pass for a misspelt one.
    EXPECT_NE(window.findChild<QWidget*>("stickView"), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>("stickView"), nullptr);
    QTest::keyPress(&bare, Qt::Key_Up);
    EXPECT_EQ(bare.stick().position().y, Centre);
}

TEST_F(CourseWindowTest, LampAndBackToStart) {
    simulator.command("dir 0,3", now);
    simulator.command("out 2,3", now);
    now += 500ms;
    picture();
    // Direction 0 is backwards, and the model faces up the screen at the start, so y grows.
    EXPECT_GT(world.pose().y, world.course().start().y);
    world.placeAtStart();
    // The time has not moved since the last picture, so this frame adds no driving of its own.
    const QImage image = picture();
    EXPECT_TRUE(isBody(bodyAt(image)));
}

} // namespace

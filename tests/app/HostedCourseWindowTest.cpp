// SPDX-License-Identifier: GPL-3.0-or-later
// The course window as the game hosts it for the "sim" port: it opens beside
// the game window, never keeps the program running on its own, and rests
// without looking at the world until something changes.

#include "app/CourseWindowHost.h"
#include "course-window/CourseWindow.h"
#include "sim/Simulator.h"
#include "sim/SteadyClock.h"
#include "sim/World.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

class HostedCourseWindowTest : public ::testing::Test {
protected:
    HostedCourseWindowTest() {
        // Small enough that both fit on the offscreen platform's screen.
        game.setFixedSize(300, 250);
        game.show();
        host.setNeighbour(&game);
        world = std::dynamic_pointer_cast<sim::World>(host.model());
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<course_window::CourseWindow*>(widget))
                window = found;
    }

    ~HostedCourseWindowTest() override {
        if (simulator)
            host.brickClosed(*simulator);
    }

    void openBrick() {
        simulator = std::make_unique<sim::Simulator>(*world);
        host.brickOpened(*simulator);
    }

    // Runs an event loop for a while, waiting when there is nothing to do,
    // as the program's does.
    static void runFor(std::chrono::milliseconds during) {
        QEventLoop loop;
        QTimer::singleShot(during, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QWidget game;
    CourseWindowHost host{[] {
                              return course_window::CourseChoice{sim::Course::makeDefault(), {}};
                          },
                          [](int) {}};
    std::shared_ptr<sim::World> world;
    course_window::CourseWindow* window = nullptr;
    std::unique_ptr<sim::Simulator> simulator;
};

TEST_F(HostedCourseWindowTest, OpensBesideTheGameWindowWithoutCoveringIt) {
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QRect screen = game.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(game.frameGeometry())) << "the game window stays on the screen";
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    EXPECT_FALSE(window->frameGeometry().intersects(game.frameGeometry()));
}

TEST(CourseWindowHostChoice, ChoosesTheCourseAtTheFirstLinkOnly) {
    int chosen = 0;
    CourseWindowHost host{[&chosen] {
                              ++chosen;
                              return course_window::CourseChoice{sim::Course::makeDefault(), {}};
                          },
                          [](int) {}};
    EXPECT_EQ(chosen, 0) << "a program on another port never pays for the course";
    const auto first = host.model();
    const auto again = host.model();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(first, again);
}

TEST_F(HostedCourseWindowTest, ClosingTheGameWindowEndsTheProgramWhileTheCourseWindowIsOpen) {
    ASSERT_NE(window, nullptr);
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, &game, [this] { game.close(); });
    // Should the loop not end, the test ends it after a while and fails.
    QTimer giveUp;
    giveUp.callOnTimeout([] { QCoreApplication::exit(1); });
    giveUp.start(3000);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(HostedCourseWindowTest, ClosingTheCourseWindowAloneKeepsTheProgramRunning) {
    ASSERT_NE(window, nullptr);
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, window, [this] { window->close(); });
    QTimer stillRunning;
    stillRunning.callOnTimeout([] { QCoreApplication::exit(7); });
    stillRunning.start(500);
    EXPECT_EQ(QApplication::exec(), 7) << "the program ended with the course window";
    EXPECT_TRUE(game.isVisible());
    EXPECT_FALSE(window->isVisible());
    host.model();
    EXPECT_TRUE(window->isVisible()) << "the next link brings it back";
}

TEST_F(HostedCourseWindowTest, RestsWhenNothingChangesAndWakesOnTheNextRequest) {
    ASSERT_NE(window, nullptr);
    openBrick();
    auto* timer = window->findChild<QTimer*>("frameTimer");
    ASSERT_NE(timer, nullptr);
    runFor(1500ms);
    EXPECT_FALSE(timer->isActive()) << "a window at rest looks at nothing";

    // A request from the link, as a drive tick sends it, on the same thread.
    QTimer::singleShot(0, [this] { simulator->command("out 2,7", sim::steadyMilliseconds()); });
    runFor(100ms);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(window->statusText().contains("C (lamp): on"));

    // The lamp keeps it looking until the watchdog has turned it off.
    runFor(1500ms);
    EXPECT_TRUE(window->statusText().contains("Watchdog stopped the motors"));
    EXPECT_TRUE(window->statusText().contains("C (lamp): off"));
    runFor(1500ms);
    EXPECT_FALSE(timer->isActive());
}

} // namespace
} // namespace stiromat::test

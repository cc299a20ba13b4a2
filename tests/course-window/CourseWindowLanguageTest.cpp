// SPDX-License-Identifier: GPL-3.0-or-later
// The course window and the stick window speak the system's language and
// nothing else: every text on them is one of the catalogue's in that
// language, in each state the window shows. Run once under a Dutch and once
// under an English locale.
#include "course-window/CourseFile.h"
#include "course-window/CourseWindow.h"
#include "course-window/StickWindow.h"
#include "sim/Simulator.h"
#include "sim/World.h"
#include "support/ShownLanguage.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace std::chrono_literals;

namespace stiromat::course_window {
namespace {

class CourseWindowLanguageTest : public ::testing::Test {
protected:
    CourseWindowLanguageTest() : spoken(test::speakTheSystemsLanguage()), shown(spoken) {}

    void SetUp() override { ASSERT_EQ(spoken, test::languageOfThisRun()); }

    QStringList foreign(const QWidget& root) {
        QApplication::processEvents();
        return shown.foreignTexts(root);
    }

    language::Language spoken;
    test::ShownLanguage shown;
    std::chrono::milliseconds now{1000};
    sim::World world{sim::Course::makeDefault()};
    sim::Simulator simulator{world};
};

TEST_F(CourseWindowLanguageTest, NoLinkYet) {
    CourseWindow window(world, [this] { return now; });
    window.show();
    EXPECT_EQ(foreign(window), QStringList());
}

TEST_F(CourseWindowLanguageTest, EveryOutputEitherWayAndTheWatchdog) {
    CourseWindow window(world, [this] { return now; });
    window.setSimulator(&simulator);
    window.show();
    for (const char* command : {"dir 0,3", "out 2,7", "dir 2,3", "out 0,7", "out 2,7"}) {
        simulator.command(command, now);
        window.frame();
        EXPECT_EQ(foreign(window), QStringList()) << "after " << command;
    }
    now += sim::Simulator::WatchdogTimeout + 100ms;
    simulator.advanceTo(now);
    window.frame();
    ASSERT_TRUE(simulator.watchdogStopped());
    EXPECT_EQ(foreign(window), QStringList());
}

TEST_F(CourseWindowLanguageTest, ACourseThatCannotBeDriven) {
    const CourseChoice choice = loadCourse("/nonexistent/course");
    ASSERT_FALSE(choice.problem.empty());
    CourseWindow window(
        world, [this] { return now; }, CourseWindow::Stick::None);
    window.setProblem(QString::fromStdString(choice.problem));
    window.show();
    EXPECT_EQ(foreign(window), QStringList());
}

TEST_F(CourseWindowLanguageTest, TheStickWindow) {
    StickWindow window;
    window.show();
    EXPECT_EQ(foreign(window), QStringList());
}

} // namespace
} // namespace stiromat::course_window

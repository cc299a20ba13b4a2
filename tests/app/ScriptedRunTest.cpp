// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ClockInterface.h"
#include "base/HelpInterface.h"
#include "base/JoystickInterface.h"
#include "base/MessageBoxInterface.h"
#include "form/Form.h"
#include "link/BrickLibrary.h"
#include "link/SimulatorConnection.h"
#include "sim/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using stiromat::Control;
using stiromat::JoystickReading;
using stiromat::sim::Course;
using stiromat::sim::Point;
using stiromat::sim::World;

namespace {

constexpr std::uint32_t Centre = 32728;
constexpr std::uint32_t Stop = 65535;

class SilentMessageBox : public stiromat::MessageBoxInterface {
public:
    void show(const std::string& text, const std::string&) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class NoHelp : public stiromat::HelpInterface {
public:
    void showHelp(const std::string&, int) override {}
};

// The time of day and the simulated brick's clock, both moved by the test:
// ten in the morning plus the milliseconds that have passed.
class TestTime : public stiromat::ClockInterface {
public:
    stiromat::TimeOfDay now() override {
        const auto seconds = 10 * 3600 + elapsed.count() / 1000;
        return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60)};
    }
    std::chrono::milliseconds elapsed{0};
};

// A player's hand on the stick: looks at the model, turns on the spot
// towards the next point of its route and pushes forwards once it faces it.
class ScriptedStick : public stiromat::JoystickInterface {
public:
    ScriptedStick(const World& world, std::vector<Point> route)
        : world_(world), route_(std::move(route)) {}

    std::optional<JoystickReading> read() override {
        const stiromat::sim::Pose& pose = world_.pose();
        while (next_ + 1 < route_.size() &&
               std::hypot(route_[next_].x - pose.x, route_[next_].y - pose.y) < 5)
            ++next_;
        const Point target = route_[next_];
        const double bearing = std::atan2(pose.y - target.y, target.x - pose.x);
        const double error = std::remainder(bearing - pose.heading, 2 * std::numbers::pi);
        if (error > 0.25)
            return JoystickReading{0, 0}; // forwards and left: the right wheel alone turns it left
        if (error < -0.25)
            return JoystickReading{Stop, 0};
        return JoystickReading{Centre, 0};
    }

private:
    const World& world_;
    std::vector<Point> route_;
    std::size_t next_ = 1;
};

struct RunCase {
    const char* name;
    // Where the stick leaves the track on the way: an extra point of the
    // route off the light track, or none.
    std::vector<Point> detour;
};

class ScriptedRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override { unsetenv("TARN_PORT"); }

    std::vector<Point> route() const {
        std::vector<Point> points = Course::defaultRoute();
        // After the first corner, before the second.
        points.insert(points.begin() + 2, GetParam().detour.begin(), GetParam().detour.end());
        return points;
    }

    // Drives a whole run with the default course and gives the penalty
    // points; every check of the run itself is made on the way.
    double run() {
        auto world = std::make_shared<World>(Course::makeDefault(), 7);
        ScriptedStick stick(*world, route());
        SilentMessageBox messageBox;
        NoHelp help;
        TestTime time;
        stiromat::link::SimulatorConnection* brick = nullptr;
        auto makeLink = [&]() -> std::unique_ptr<stiromat::tarn> {
            return std::make_unique<stiromat::link::BrickLibrary>(
                [&](const stiromat::link::PortName&) {
                    auto connection = std::make_unique<stiromat::link::SimulatorConnection>(
                        world, [&] { return time.elapsed; });
                    brick = connection.get();
                    return connection;
                });
        };
        stiromat::Form form({makeLink, messageBox, help, time, stick});
        form.Load();
        form.Activate();
        EXPECT_EQ(form.state().PenaltyThreshold, 44);
        form.typed(Control::Text3, "Ada Peeters");
        form.typed(Control::Text4, "Kerkstraat 1");
        form.typed(Control::Text5, "1234 AB Orn");
        form.clickStart();
        EXPECT_TRUE(form.controls().timerEnabled());

        for (int tick = 0; tick < 1000 && form.controls().timerEnabled(); ++tick) {
            // The course window moves the world on between the ticks, so the
            // player sees where the model is now.
            time.elapsed += 150ms;
            brick->simulator().advanceTo(time.elapsed);
            form.timer();
        }
        const stiromat::Controls& controls = form.controls();
        EXPECT_FALSE(controls.timerEnabled()) << "the run did not reach the finish";
        EXPECT_TRUE(world->atFinish());
        EXPECT_FALSE(world->moving());
        const int seconds = std::stoi(controls.text(Control::LblTijd));
        const int points = std::stoi(controls.text(Control::LblPunt));
        EXPECT_GE(seconds, 30);
        EXPECT_LE(seconds, 60);
        EXPECT_EQ(points % 10, 0);
        EXPECT_EQ(controls.list1().size(), 1u);
        if (controls.list1().size() == 1) {
            EXPECT_EQ(controls.list1().last(), std::to_string(1000 - seconds - points) +
                                                   "  Ada Peeters Kerkstraat 1 1234 AB Orn");
        }
        form.Terminate();
        return points;
    }
};

TEST_P(ScriptedRunTest, StartToFinishEntryWithPenaltyPointsOffTheTrack) {
    const double points = run();
    if (GetParam().detour.empty())
        EXPECT_LE(points, 60) << "a run along the track costs hardly any points";
    else
        EXPECT_GE(points, 150) << "a run across the ground costs points";
}

INSTANTIATE_TEST_SUITE_P(Routes, ScriptedRunTest,
                         ::testing::Values(RunCase{"AlongTheTrack", {}},
                                           RunCase{"AcrossTheGround", {{90, 120}}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace

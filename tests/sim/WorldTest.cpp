// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/World.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace std::chrono_literals;
using stiromat::sim::Course;
using stiromat::sim::CourseLayout;
using stiromat::sim::Gate;
using stiromat::sim::Output;
using stiromat::sim::Outputs;
using stiromat::sim::Pose;
using stiromat::sim::Simulator;
using stiromat::sim::World;

namespace {

// Drives the simulated model over a made-up floor and checks where it ends up, what its sensors
// read and what its outputs do. Tests set the wheel outputs and then move the world's clock on
// with advanceTo, so simulated minutes pass without waiting. Outputs stay in force between two
// calls, which is why the clock is brought up to date before they change. Two tests put a
// Simulator in front of the world and steer it by text commands.
constexpr double Pi = std::numbers::pi;
constexpr std::uint8_t Dark = 20;
constexpr std::uint8_t Light = 75;

// A wide floor of dark ground with a light stripe along y 490..510 and a
// finish gate at its right end; the model starts in its middle, facing right.
Course openFloor(Pose start = {500, 500, 0}) {
    CourseLayout layout;
    layout.width = 1000;
    layout.height = 1000;
    layout.floor.assign(1000 * 1000, Dark);
    for (int y = 490; y < 510; ++y)
        for (int x = 0; x < 1000; ++x)
            layout.floor[static_cast<std::size_t>(y) * 1000 + x] = Light;
    layout.start = start;
    layout.finish = Gate{900, 480, 20, 40};
    std::string problem;
    auto course = Course::fromLayout(std::move(layout), problem);
    EXPECT_TRUE(course) << problem;
    return *course;
}

// Only the sign of each argument counts: 1 runs the wheel forwards, -1 backwards, and 0 leaves it
// off. Output 2, the lamp, stays off.
Outputs wheels(int right, int left) {
    Outputs outputs{};
    outputs[0] = Output{right != 0, right >= 0};
    outputs[1] = Output{left != 0, left >= 0};
    return outputs;
}

class WorldTest : public ::testing::Test {
protected:
    // Brings the clock up to now before starting the wheels, so that the time before the drive
    // moves nothing. Because now is carried over and the wheels are stopped at the end, several
    // calls follow on from each other without a gap.
    void drive(int right, int left, std::chrono::milliseconds duration) {
        world.advanceTo(now);
        world.setOutputs(wheels(right, left));
        now += duration;
        world.advanceTo(now);
        world.setOutputs(wheels(0, 0));
    }

    World world{openFloor()};
    std::chrono::milliseconds now{5000};
};

struct MotionCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    int right;
    int left;
    double distance; // along the start heading, centimetres
    double turn;     // radians, counter-clockwise
};

class WorldMotionTest : public WorldTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(WorldMotionTest, TwoSecondsMoveAndTurnAsTheWheelsSay) {
    const MotionCase& c = GetParam();
    drive(c.right, c.left, 2000ms);
    EXPECT_NEAR(world.pose().x - 500, c.distance, 0.01);
    EXPECT_NEAR(world.pose().y, 500, 0.01);
    // remainder folds the difference into -Pi to Pi, so a heading that is a whole turn away from
    // the expected one still counts as equal.
    EXPECT_NEAR(std::remainder(world.pose().heading - c.turn, 2 * Pi), 0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, WorldMotionTest,
    ::testing::Values(MotionCase{"Forwards", 1, 1, 2 * World::Speed, 0},
                      MotionCase{"Backwards", -1, -1, -2 * World::Speed, 0},
                      MotionCase{"RightWheelTurnsLeft", 1, 0, 0, 2 * World::TurnRate},
                      MotionCase{"LeftWheelTurnsRight", 0, 1, 0, -2 * World::TurnRate},
                      MotionCase{"RightWheelBackTurnsRight", -1, 0, 0, -2 * World::TurnRate},
                      MotionCase{"AgainstEachOtherSpin", 1, -1, 0, 2 * World::TurnRate},
                      MotionCase{"Standing", 0, 0, 0, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(WorldTest, TurnedModelDrivesAlongItsNewHeading) {
    drive(1, 0, 1000ms); // a quarter turn to the left: now facing up the floor
    // y grows downwards, so driving up the floor makes y smaller.
    drive(1, 1, 1000ms);
    EXPECT_NEAR(world.pose().x, 500, 0.01);
    EXPECT_NEAR(world.pose().y, 500 - World::Speed, 0.01);
}

TEST_F(WorldTest, MotionDoesNotDependOnHowOftenTheClockIsRead) {
    World fine(openFloor());
    fine.advanceTo(0ms);
    world.advanceTo(0ms);
    fine.setOutputs(wheels(1, 1));
    world.setOutputs(wheels(1, 1));
    for (int ms = 1; ms <= 1537; ms += 3)
        fine.advanceTo(std::chrono::milliseconds(ms));
    world.advanceTo(1537ms);
    EXPECT_DOUBLE_EQ(fine.pose().x, world.pose().x);
    // Motion goes in whole steps of 10 ms: 1537 ms holds 153 of them, and the 7 ms left over have
    // not moved the model yet.
    EXPECT_NEAR(world.pose().x - 500, 1.53 * World::Speed, 0.01);
}

TEST_F(WorldTest, WallsKeepTheModelOnTheFloor) {
    drive(1, 1, 60s);
    EXPECT_DOUBLE_EQ(world.pose().x, 1000 - World::BodyRadius);
    drive(-1, 0, 1000ms); // face the lower wall
    drive(1, 1, 60s);
    EXPECT_DOUBLE_EQ(world.pose().y, 1000 - World::BodyRadius);
    EXPECT_LT(world.front().y, 1000);
    EXPECT_LT(world.front().x, 1000);
    drive(-1, -1, 120s);
    EXPECT_DOUBLE_EQ(world.pose().y, World::BodyRadius);
}

TEST_F(WorldTest, LightSensorReadsTheTrackAboveAndTheGroundBelowTheThreshold) {
    // With light at 75 and dark at 20, a margin of 20 asks for readings above 64 on the stripe and
    // below 24 off it, so noise has to stay under 4 on the dark side.
    const int threshold = 44;
    for (int i = 0; i < 200; ++i) {
        const int reading = world.sensorPercent(1);
        EXPECT_GT(reading, threshold + 20);
        EXPECT_NEAR(reading, Light, World::NoiseAmplitude);
    }
    World offTrack(openFloor({500, 300, 0}));
    for (int i = 0; i < 200; ++i) {
        const int reading = offTrack.sensorPercent(1);
        EXPECT_LT(reading, threshold - 20);
        EXPECT_NEAR(reading, Dark, World::NoiseAmplitude);
    }
}

TEST_F(WorldTest, NoiseIsFixedBySeedAndVaries) {
    World same(openFloor());
    World other(openFloor(), 99);
    std::set<int> seen;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int reading = world.sensorPercent(1);
        // Noise is drawn anew at each reading, so the two worlds match only because they are read
        // equally often and in the same order.
        EXPECT_EQ(reading, same.sensorPercent(1));
        differs = differs || reading != other.sensorPercent(1);
        seen.insert(reading);
    }
    EXPECT_TRUE(differs);
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(WorldTest, FinishTouchIsPressedWhileTheFrontIsInTheGate) {
    EXPECT_EQ(world.sensorPercent(2), 0);
    // The front reaches the gate's left edge at x 900.
    const auto toGate = std::chrono::milliseconds(
        static_cast<int>(std::ceil((900 - 500 - World::FrontAhead) / World::Speed * 100)) * 10);
    // toGate is the travel time rounded up to a whole 10 ms step; this stops 20 ms short of it,
    // and the next drive ends 10 ms past it.
    drive(1, 1, toGate - 20ms);
    EXPECT_EQ(world.sensorPercent(2), 0);
    drive(1, 1, 30ms);
    EXPECT_EQ(world.sensorPercent(2), 100);
    EXPECT_TRUE(world.atFinish());
    EXPECT_EQ(world.sensorPercent(0), 0);
    drive(1, 1, 1000ms); // through the gate and out the other side
    EXPECT_EQ(world.sensorPercent(2), 0);
}

TEST(WorldCarryBack, ModelStandingInTheGateReturnsToTheStart) {
    World world(openFloor());
    world.advanceTo(0ms);
    world.setOutputs(wheels(1, 1));
    world.advanceTo(13500ms);
    world.setOutputs(wheels(0, 0));
    ASSERT_TRUE(world.atFinish());
    // The wait is counted with the model standing in the gate: half of it changes nothing, and
    // only once it is over is the model set back at its start.
    world.advanceTo(13500ms + World::CarryBackAfter / 2);
    EXPECT_TRUE(world.atFinish());
    world.advanceTo(13500ms + World::CarryBackAfter + 10ms);
    EXPECT_FALSE(world.atFinish());
    EXPECT_DOUBLE_EQ(world.pose().x, 500);
}

TEST(WorldLamp, OutputCLightsTheLampAndMovesNothing) {
    World world(openFloor());
    world.advanceTo(0ms);
    Outputs outputs{};
    outputs[2].on = true;
    world.setOutputs(outputs);
    world.advanceTo(3s);
    EXPECT_TRUE(world.lampLit());
    EXPECT_FALSE(world.moving());
    EXPECT_DOUBLE_EQ(world.pose().x, 500);
}

TEST(WorldWithSimulator, WatchdogStopsTheModelASecondAfterTheLastRequest) {
    World world(openFloor());
    Simulator simulator(world);
    simulator.command("dir 2,3", 0ms);
    simulator.command("out 2,3", 0ms);
    simulator.advanceTo(5s);
    EXPECT_TRUE(simulator.watchdogStopped());
    EXPECT_FALSE(world.moving());
    // The commands came at 0 ms and nothing followed, so of the five seconds only the first one
    // moves the model.
    EXPECT_NEAR(world.pose().x - 500, World::Speed * 1.0, 0.01);
}

TEST(WorldWithSimulator, PollsReportInTheConfiguredMode) {
    // From x 892 the model's front is already inside the gate at 900 to 920, while the model
    // stands on the light stripe.
    World world(openFloor({892, 500, 0}));
    Simulator simulator(world);
    for (const char* command :
         {"sent 0,1", "sent 1,3", "sent 2,1", "senm 0,1,0", "senm 1,4,0", "senm 2,1,0"})
        simulator.command(command, 0ms);
    // In the mode set for sensor 2 a pressed touch reports 1, where sensorPercent would give 100.
    EXPECT_EQ(simulator.command("poll 9,2", 0ms), 1);
    EXPECT_NEAR(simulator.command("poll 9,1", 0ms), Light, World::NoiseAmplitude);
    EXPECT_EQ(simulator.command("poll 9,0", 0ms), 0);
}

TEST(WorldSound, SoundGoesToTheHookAndNowhereWithoutOne) {
    World world(openFloor());
    world.playSound(1);
    int played = -1;
    world.setSoundHook([&](int sound) { played = sound; });
    world.playSound(3);
    EXPECT_EQ(played, 3);
}

} // namespace

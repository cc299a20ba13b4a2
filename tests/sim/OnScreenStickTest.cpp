// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/OnScreenStick.h"

#include <gtest/gtest.h>

#include <limits>

using stiromat::JoystickReading;
using stiromat::sim::OnScreenStick;
using Key = OnScreenStick::Key;

namespace stiromat {
// Lives in the reading's own namespace so that EXPECT_EQ finds it by argument-dependent lookup.
static bool operator==(const JoystickReading& a, const JoystickReading& b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace stiromat

namespace {

// Not the exact middle: 32728 steps lie below it and 32807 above, so the two halves of the travel
// scale differently.
constexpr std::uint32_t Centre = 32728;

TEST(OnScreenStick, RestsAtTheCentre) {
    OnScreenStick stick;
    const auto reading = stick.read();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->x, Centre);
    EXPECT_EQ(reading->y, Centre);
}

TEST(OnScreenStick, ArrowKeysPushToTheStopsAndLetGoBackToTheCentre) {
    OnScreenStick stick;
    stick.setKey(Key::Up, true);
    stick.setKey(Key::Left, true);
    EXPECT_EQ(stick.position(), (JoystickReading{0, 0}));
    stick.setKey(Key::Left, false);
    stick.setKey(Key::Right, true);
    EXPECT_EQ(stick.position(), (JoystickReading{65535, 0}));
    stick.setKey(Key::Left, true); // both ways at once cancel out
    EXPECT_EQ(stick.position().x, Centre);
    stick.setKey(Key::Up, false);
    stick.setKey(Key::Down, true);
    EXPECT_EQ(stick.position().y, 65535u);
    // Left, Right and Down are all still held here; one call must forget them all.
    stick.releaseAll();
    EXPECT_EQ(stick.position(), (JoystickReading{Centre, Centre}));
}

TEST(OnScreenStick, DragFollowsTheMouseWithinTheTravelAndReleases) {
    OnScreenStick stick;
    stick.dragTo(0.5, -0.25);
    // Half of the upper 32807 is 16403.5, rounded up to 16404, which gives 49132. A quarter of the
    // lower 32728 is exactly 8182, which gives 24546.
    EXPECT_EQ(stick.position().x, Centre + (65535 - Centre) / 2 + 1);
    EXPECT_EQ(stick.position().y, Centre - Centre / 4);
    // Beyond -1 and 1 the stick stays at its stops, and a drag that is not a number counts as the
    // centre.
    stick.dragTo(-7, 3);
    EXPECT_EQ(stick.position(), (JoystickReading{0, 65535}));
    stick.dragTo(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(stick.position().x, Centre);
    stick.release();
    EXPECT_EQ(stick.position(), (JoystickReading{Centre, Centre}));
}

} // namespace

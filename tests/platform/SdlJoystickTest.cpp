// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SdlJoystick.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <optional>

namespace stiromat {
namespace {

// SDL's virtual joystick stands in for a stick plugged into the machine.
class SdlJoystickTest : public ::testing::Test {
protected:
    // Attaches a stick with two axes and no buttons or hats, and opens it so that hold() can move
    // the axes. A failed assertion here leaves only this helper, not the test that called it.
    void plugIn() {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(device);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
    }

    void pullOut() {
        SDL_JoystickClose(handle);
        // The null handle tells the destructor that the stick is already gone, so it is not closed
        // and detached twice.
        handle = nullptr;
        SDL_JoystickDetachVirtual(device);
    }

    void hold(Sint16 x, Sint16 y) {
        SDL_JoystickSetVirtualAxis(handle, 0, x);
        SDL_JoystickSetVirtualAxis(handle, 1, y);
    }

    std::optional<JoystickReading> read() { return joystick.read(); }

    // Members are destroyed after this body, so the joystick under test still exists while the
    // stick is detached.
    ~SdlJoystickTest() override {
        if (handle)
            pullOut();
    }

    SdlJoystick joystick;
    int device = -1;
    SDL_Joystick* handle = nullptr;
};

TEST_F(SdlJoystickTest, WithoutAStickItDoesNotAnswer) {
    EXPECT_FALSE(read());
}

TEST_F(SdlJoystickTest, MapsTheCentreAndTheFourCorners) {
    plugIn();
    struct Corner {
        Sint16 x, y;
        std::uint32_t expectedX, expectedY;
    };
    // Each signed axis value is moved up by 32768: -32768 becomes 0, 0 becomes 32768 and 32767
    // becomes 65535.
    const Corner corners[] = {
        {0, 0, 32768, 32768},      {-32768, -32768, 0, 0},       {32767, -32768, 65535, 0},
        {-32768, 32767, 0, 65535}, {32767, 32767, 65535, 65535},
    };
    for (const Corner& c : corners) {
        hold(c.x, c.y);
        const auto reading = read();
        ASSERT_TRUE(reading) << c.x << "," << c.y;
        EXPECT_EQ(reading->x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(reading->y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(SdlJoystickTest, TakesUpAStickPluggedInLaterAndDropsOnePulledOut) {
    // The failed read comes first to show that the same object can still take up a stick
    // afterwards.
    EXPECT_FALSE(read());
    plugIn();
    hold(32767, -32768);
    const auto reading = read();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->x, 65535u);
    EXPECT_EQ(reading->y, 0u);

    pullOut();
    EXPECT_FALSE(read());
}

} // namespace
} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"

struct _SDL_Joystick;

namespace stiromat {

// The first attached joystick through SDL's joystick subsystem. Its state is
// refreshed right before each reading, a stick plugged in later is taken up
// at the next reading, and without one it does not answer.
class SdlJoystick : public JoystickInterface {
public:
    SdlJoystick();
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    std::optional<JoystickReading> read() override;

private:
    bool initialised_ = false;
    _SDL_Joystick* joystick_ = nullptr;
};

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"

#include <memory>

struct _SDL_Joystick;

namespace stiromat {

// The first attached joystick through SDL's joystick subsystem. SDL is
// loaded at the first reading, not when the program starts: the library and
// the sound and display libraries it brings take longer to load than the
// whole window. Its state is refreshed right before each reading, a stick
// plugged in later is taken up at the next reading, and without SDL or a
// stick it does not answer.
class SdlJoystick : public JoystickInterface {
public:
    SdlJoystick();
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    std::optional<JoystickReading> read() override;

private:
    struct Sdl;

    // Loads SDL and starts its joystick subsystem, once; false without it.
    bool start();

    std::unique_ptr<Sdl> sdl_;
    bool tried_ = false;
    _SDL_Joystick* joystick_ = nullptr;
};

} // namespace stiromat

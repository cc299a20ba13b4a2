// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SdlJoystick.h"

#include <SDL.h>

namespace stiromat {

namespace {
// SDL's axes run from -32768 to 32767; the game's from 0 to 65535.
std::uint32_t axis(SDL_Joystick* joystick, int index) {
    return static_cast<std::uint32_t>(SDL_JoystickGetAxis(joystick, index) + 32768);
}
} // namespace

SdlJoystick::SdlJoystick() {
    // The game has its own window and signal handling; SDL only reads sticks.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    initialised_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

SdlJoystick::~SdlJoystick() {
    if (joystick_)
        SDL_JoystickClose(joystick_);
    if (initialised_)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::optional<JoystickReading> SdlJoystick::read() {
    if (!initialised_)
        return std::nullopt;
    SDL_JoystickUpdate();
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }
    if (!joystick_ && SDL_NumJoysticks() > 0)
        joystick_ = SDL_JoystickOpen(0);
    if (!joystick_)
        return std::nullopt;
    return JoystickReading{axis(joystick_, 0), axis(joystick_, 1)};
}

} // namespace stiromat

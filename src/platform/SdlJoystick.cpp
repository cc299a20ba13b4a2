// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SdlJoystick.h"

#include <SDL.h>
#include <dlfcn.h>

namespace stiromat {

// The SDL functions the stick needs, looked up in the library loaded at
// run time.
struct SdlJoystick::Sdl {
    void* library = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_JoystickUpdate) joystickUpdate = nullptr;
    decltype(&SDL_NumJoysticks) numJoysticks = nullptr;
    decltype(&SDL_JoystickOpen) joystickOpen = nullptr;
    decltype(&SDL_JoystickClose) joystickClose = nullptr;
    decltype(&SDL_JoystickGetAttached) joystickGetAttached = nullptr;
    decltype(&SDL_JoystickGetAxis) joystickGetAxis = nullptr;

    template <typename Function> bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(::dlsym(library, name));
        return function != nullptr;
    }
    bool load() {
        // Loaded for good: SDL keeps state of its own past the end of its
        // joystick subsystem, which must stay reachable.
        library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return library && find(setHint, "SDL_SetHint") &&
               find(initSubSystem, "SDL_InitSubSystem") &&
               find(quitSubSystem, "SDL_QuitSubSystem") &&
               find(joystickUpdate, "SDL_JoystickUpdate") &&
               find(numJoysticks, "SDL_NumJoysticks") && find(joystickOpen, "SDL_JoystickOpen") &&
               find(joystickClose, "SDL_JoystickClose") &&
               find(joystickGetAttached, "SDL_JoystickGetAttached") &&
               find(joystickGetAxis, "SDL_JoystickGetAxis");
    }
};

SdlJoystick::SdlJoystick() = default;

SdlJoystick::~SdlJoystick() {
    if (!sdl_)
        return;
    if (joystick_)
        sdl_->joystickClose(joystick_);
    sdl_->quitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlJoystick::start() {
    if (tried_)
        return sdl_ != nullptr;
    tried_ = true;
    auto sdl = std::make_unique<Sdl>();
    if (!sdl->load())
        return false;
    // The game has its own window and signal handling; SDL only reads sticks.
    sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (sdl->initSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    sdl_ = std::move(sdl);
    return true;
}

std::optional<JoystickReading> SdlJoystick::read() {
    if (!start())
        return std::nullopt;
    sdl_->joystickUpdate();
    if (joystick_ && !sdl_->joystickGetAttached(joystick_)) {
        sdl_->joystickClose(joystick_);
        joystick_ = nullptr;
    }
    if (!joystick_ && sdl_->numJoysticks() > 0)
        joystick_ = sdl_->joystickOpen(0);
    if (!joystick_)
        return std::nullopt;
    // SDL's axes run from -32768 to 32767; the game's from 0 to 65535.
    const auto axis = [this](int index) {
        return static_cast<std::uint32_t>(sdl_->joystickGetAxis(joystick_, index) + 32768);
    };
    return JoystickReading{axis(0), axis(1)};
}

} // namespace stiromat

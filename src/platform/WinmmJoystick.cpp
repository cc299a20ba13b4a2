// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WinmmJoystick.h"

#include "base/Failure.h"

#include <windows.h>

#include <cstdint>

namespace stiromat {

namespace {

// joyGetPos writes straight into this struct, so the order and the 32-bit width of the fields must
// stay as they are.
struct JoyInfo {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t z;
    std::uint32_t buttons;
};
using JoyGetPos = std::uint32_t(WINAPI*)(std::uint32_t, JoyInfo*);

JoyGetPos lookUp() {
    HMODULE winmm = LoadLibraryW(L"winmm.dll");
    return winmm ? reinterpret_cast<JoyGetPos>(GetProcAddress(winmm, "joyGetPos")) : nullptr;
}

} // namespace

std::optional<JoystickReading> WinmmJoystick::read() {
    // Looked up once per process: a missing entry point is remembered as null, and each later
    // reading throws again without another search.
    static const JoyGetPos joyGetPos = lookUp();
    if (!joyGetPos)
        throw Failure(453, "Can't find DLL entry point joyGetPos in winmm.dll");
    JoyInfo info{};
    // JOYERR_NOERROR is 0; anything else means no stick answered.
    if (joyGetPos(0, &info) != 0)
        return std::nullopt;
    // The positions are passed on unscaled; z and the buttons are not used.
    return JoystickReading{info.x, info.y};
}

} // namespace stiromat

#include "platform/WinmmJoystick.h"

#include "app/Failure.h"

#include <windows.h>

#include <cstdint>

namespace stiromat {

namespace {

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

void WinmmJoystick::read(JoystickReading& reading) {
    static const JoyGetPos joyGetPos = lookUp();
    if (!joyGetPos)
        throw Failure(453, "Can't find DLL entry point joyGetPos in winmm.dll");
    JoyInfo info{};
    joyGetPos(0, &info);
    reading.x = info.x;
    reading.y = info.y;
}

} // namespace stiromat

#pragma once

#include <cstdint>

namespace stiromat {

// One reading of the first joystick: each axis from 0 to 65535 over its
// travel, X growing to the right and Y growing towards the player.
struct JoystickReading {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

// A joystick source. A source that cannot read leaves the reading at zero,
// which the drive tick takes as any other position.
class JoystickInterface {
public:
    virtual ~JoystickInterface() = default;
    virtual void read(JoystickReading& reading) = 0;
};

} // namespace stiromat

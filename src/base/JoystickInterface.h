// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace stiromat {

// One reading of a joystick: each axis from 0 to 65535 over its travel, X
// growing to the right and Y growing towards the player. A reading nobody
// filled in stands at rest: 0, 0 would be the stick held forward and left.
struct JoystickReading {
    // Where a stick at rest stands on both axes; the drive tick measures
    // every deflection from here.
    static constexpr std::uint32_t Centre = 32728;

    std::uint32_t x = Centre;
    std::uint32_t y = Centre;
};

// A joystick source, asked once per drive tick. It gives its reading when a
// stick answered and nothing when none did; which source to ask, and what
// to do when none answers, is the caller's.
class JoystickInterface {
public:
    virtual ~JoystickInterface() = default;
    virtual std::optional<JoystickReading> read() = 0;
};

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"

namespace stiromat {

// The first joystick through joyGetPos of winmm.dll, found by name on the
// first reading; a missing entry point is a failure of the reading. A call
// that reports no stick does not answer.
class WinmmJoystick : public JoystickInterface {
public:
    std::optional<JoystickReading> read() override;
};

} // namespace stiromat

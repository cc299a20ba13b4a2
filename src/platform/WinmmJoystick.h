#pragma once

#include "run/JoystickInterface.h"

namespace stiromat {

// The first joystick through joyGetPos of winmm.dll, found by name on the
// first reading. Its outcome code is not looked at: a reading that fills
// nothing leaves zeros.
class WinmmJoystick : public JoystickInterface {
public:
    void read(JoystickReading& reading) override;
};

} // namespace stiromat

#pragma once

#include "run/JoystickInterface.h"

#include <functional>

namespace stiromat::sim {

// The joystick the drive tick reads: the hardware stick while one is
// attached, else the on-screen stick while there is one, else nothing, so
// that the reading stays at zero. Reading either stick is the stick's own.
class JoystickChoice : public JoystickInterface {
public:
    JoystickChoice(JoystickInterface& hardware, std::function<bool()> hardwareAttached,
                   std::function<JoystickInterface*()> onScreen);

    void read(JoystickReading& reading) override;

private:
    JoystickInterface& hardware_;
    std::function<bool()> hardwareAttached_;
    std::function<JoystickInterface*()> onScreen_;
};

} // namespace stiromat::sim

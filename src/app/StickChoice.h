// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"

#include <functional>

namespace stiromat {

// The joystick the drive tick reads: the first source that answers, asking
// each once, the hardware stick first, then the on-screen stick where one
// is offered; nothing when neither answers, which the tick takes as a stick
// at rest. Reading either stick is the stick's own.
class StickChoice : public JoystickInterface {
public:
    StickChoice(JoystickInterface& hardware, std::function<JoystickInterface*()> onScreen);

    std::optional<JoystickReading> read() override;

private:
    JoystickInterface& hardware_;
    std::function<JoystickInterface*()> onScreen_;
};

} // namespace stiromat

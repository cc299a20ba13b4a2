// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StickChoice.h"

#include <utility>

namespace stiromat {

StickChoice::StickChoice(JoystickInterface& hardware, std::function<JoystickInterface*()> onScreen)
    : hardware_(hardware), onScreen_(std::move(onScreen)) {}

std::optional<JoystickReading> StickChoice::read() {
    if (const auto reading = hardware_.read())
        return reading;
    // Asked only after the hardware gave nothing, because asking can open the on-screen stick's
    // window; a null pointer counts as no answer, like an empty reading.
    if (JoystickInterface* stick = onScreen_())
        if (const auto reading = stick->read())
            return reading;
    return std::nullopt;
}

} // namespace stiromat

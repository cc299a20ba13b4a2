/*
 * Passes each read on to one of two sticks, chosen anew every time through the callbacks, and
 * leaves the caller's reading untouched when neither stick is there.
 */
#include "sim/JoystickChoice.h"

#include <utility>

namespace stiromat::sim {

JoystickChoice::JoystickChoice(JoystickInterface& hardware, std::function<bool()> hardwareAttached,
                               std::function<JoystickInterface*()> onScreen)
    : hardware_(hardware), hardwareAttached_(std::move(hardwareAttached)),
      onScreen_(std::move(onScreen)) {}

void JoystickChoice::read(JoystickReading& reading) {
    if (hardwareAttached_()) {
        hardware_.read(reading);
        return;
    }
    if (JoystickInterface* stick = onScreen_())
        stick->read(reading);
}

} // namespace stiromat::sim

// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/BoardPins.h"

#include "BrickPins.h"

#include <variant>

namespace stiromat::firmata {

void BoardPins::apply(const Bytes& bytes) {
    // The host's port messages and analog writes have the same bytes as the
    // board's port reports and analog readings, so the decoder reads them.
    for (const Message& message : decoder_.feed(bytes)) {
        if (const auto* port = std::get_if<DigitalPort>(&message))
            ports_.at(port->port) = port->bits;
        else if (const auto* write = std::get_if<AnalogReading>(&message))
            pwm_.at(write->channel) = write->value;
        using namespace BrickPins;
        everBothHigh_ = everBothHigh_ || (high(RightForward) && high(RightBackward)) ||
                        (high(LeftForward) && high(LeftBackward));
    }
}

bool BoardPins::high(int pin) const {
    return (ports_.at(pin / 8) & (1 << (pin % 8))) != 0;
}

int BoardPins::pwm(int pin) const {
    return pwm_.at(pin);
}

} // namespace stiromat::firmata

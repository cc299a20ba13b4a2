// SPDX-License-Identifier: GPL-3.0-or-later
#include "Outputs.h"

#include "BrickPins.h"

#include <Arduino.h>

namespace {

// Keeps a state and a direction for each output and turns the pair into pin levels. The setters
// store the new value for each output in the mask and then call apply, which works out the pins
// afresh from what is stored, so state and direction may be set in either order. The two motors go
// through the channel table, while the lamp has one pin and a path of its own.
struct Channel {
    uint8_t enable;
    uint8_t forward;
    uint8_t backward;
};

// Indexed by output number, 0 and 1; the lamp's number 2 lies past the end, so apply must deal
// with it before it looks here.
constexpr Channel Channels[] = {
    {BrickPins::RightEnable, BrickPins::RightForward, BrickPins::RightBackward},
    {BrickPins::LeftEnable, BrickPins::LeftForward, BrickPins::LeftBackward},
};
constexpr uint8_t LampOutput = 2;

void driveLow(uint8_t pin) {
    // The level is set before the pin becomes an output, so it cannot start out driving high.
    digitalWrite(pin, LOW);
    pinMode(pin, OUTPUT);
}

} // namespace

void Outputs::begin() {
    for (const Channel& channel : Channels) {
        driveLow(channel.enable);
        driveLow(channel.forward);
        driveLow(channel.backward);
    }
    driveLow(BrickPins::Lamp);
}

void Outputs::set(State state, uint8_t mask) {
    for (uint8_t output = 0; output < Count; ++output) {
        // Bit n stands for output n: mask 5 reaches outputs 0 and 2, and bits above 2 have no
        // effect.
        if (mask & (1 << output)) {
            states_[output] = state;
            apply(output);
        }
    }
}

void Outputs::setDirection(bool forward, uint8_t mask) {
    for (uint8_t output = 0; output < Count; ++output) {
        if (mask & (1 << output)) {
            // The direction is kept even while the output floats or brakes, and shows on the pins
            // once the state is On.
            forward_[output] = forward;
            apply(output);
        }
    }
}

bool Outputs::anyOn() const {
    for (const State state : states_) {
        if (state == State::On)
            return true;
    }
    return false;
}

void Outputs::apply(uint8_t output) {
    const bool on = states_[output] == State::On;
    if (output == LampOutput) {
        digitalWrite(BrickPins::Lamp, on ? HIGH : LOW);
        return;
    }
    const Channel& channel = Channels[output];
    const bool enable = states_[output] != State::Float;
    const bool forwardHigh = on && forward_[output];
    const bool backwardHigh = on && !forward_[output];
    // Every pin that goes low does so before any pin goes high, so a turn
    // of direction never has both direction pins high, not for a moment.
    if (!enable)
        digitalWrite(channel.enable, LOW);
    if (!forwardHigh)
        digitalWrite(channel.forward, LOW);
    if (!backwardHigh)
        digitalWrite(channel.backward, LOW);
    if (forwardHigh)
        digitalWrite(channel.forward, HIGH);
    if (backwardHigh)
        digitalWrite(channel.backward, HIGH);
    // Enabling comes last, so a floating motor gets power only after its direction pins are
    // settled.
    if (enable)
        digitalWrite(channel.enable, HIGH);
}

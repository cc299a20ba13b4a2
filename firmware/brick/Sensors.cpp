// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sensors.h"

#include "BrickPins.h"

#include <Arduino.h>

namespace {

constexpr uint8_t LightInput = 1;
constexpr uint8_t FinishInput = 2;

} // namespace

void Sensors::begin() {
    pinMode(BrickPins::FinishTouch, INPUT_PULLUP);
    pinMode(BrickPins::SpareTouch, INPUT_PULLUP);
    pinMode(BrickPins::LightSensor, INPUT);
}

int32_t Sensors::poll(uint8_t input) const {
    return SensorCodes::readingInMode(modes_[input], percent(input));
}

uint8_t Sensors::percent(uint8_t input) const {
    if (input == LightInput) {
        // Rounded to the nearest percent; 1023 is odd, so no reading lies
        // halfway between two.
        const uint32_t raw = static_cast<uint32_t>(analogRead(BrickPins::LightSensor));
        return static_cast<uint8_t>((raw * 100 + 511) / 1023);
    }
    // A switch to ground against the pull-up: pressed reads low.
    const uint8_t pin = input == FinishInput ? BrickPins::FinishTouch : BrickPins::SpareTouch;
    return digitalRead(pin) == LOW ? 100 : 0;
}

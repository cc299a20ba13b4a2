// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Fault.h"
#include "Field.h"
#include "Outputs.h"
#include "Sensors.h"
#include "SoundPlayer.h"

#include <stdint.h>

// The brick behind the link: answers the items, keeps the brick kind and
// the variables, and carries out command texts on its outputs, sensors and
// buzzer. It stops every output when no request was carried out for a
// second.
// Cutting lines and writing replies is the link session's.
class Brick {
public:
    static constexpr uint32_t WatchdogMs = 1000;

    // Sets up the pins: the outputs off and floating, the pull-ups on.
    void begin();

    // A request was carried out: the host is still there.
    void heard(uint32_t now) { lastRequest_ = now; }
    // Lets time pass: stops the outputs once the host fell silent, and
    // moves a sound on.
    void update(uint32_t now);

    Fault value(int32_t item, int32_t& result) const;
    Fault selectKind(int32_t kind);
    Fault command(Field text, int32_t& result, uint32_t now);

private:
    static constexpr uint8_t MaxNumbers = 3;
    static constexpr uint8_t VariableCount = 32;

    Fault switchOutputs(int32_t state, int32_t mask);
    Fault turnOutputs(int32_t direction, int32_t mask);
    Fault setSensorType(int32_t input, int32_t type);
    Fault setSensorMode(int32_t input, int32_t mode, int32_t slope);
    Fault pollSensor(int32_t source, int32_t input, int32_t& result) const;
    Fault setVariable(int32_t variable, int32_t source, int32_t value);
    Fault playSound(int32_t sound, uint32_t now);

    Outputs outputs_;
    Sensors sensors_;
    SoundPlayer sound_;
    int32_t variables_[VariableCount] = {};
    int8_t kind_ = 6;
    uint32_t lastRequest_ = 0;
};

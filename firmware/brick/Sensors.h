// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SensorCodes.h"

#include <stdint.h>

// The brick's three sensor inputs: 0 the spare touch switch, 1 the light
// sensor, 2 the finish touch switch. It keeps each input's type and mode
// and reads an input in its mode. Checking the numbers a command gives is
// the brick's.
class Sensors {
public:
    static constexpr uint8_t Count = 3;

    // Switches the pull-ups of the touch pins on.
    void begin();

    // The type is kept but changes nothing: each input is wired to one
    // kind of sensor, and every sensor reads as a percentage.
    void setType(uint8_t input, uint8_t type) { types_[input] = type; }
    void setMode(uint8_t input, uint8_t mode) { modes_[input] = mode; }

    // The boolean mode gives 1 from 50 percent on, else 0; any other mode,
    // the unset one included, gives the percentage.
    int32_t poll(uint8_t input) const;

private:
    uint8_t percent(uint8_t input) const;

    uint8_t types_[Count] = {};
    uint8_t modes_[Count] = {};
};

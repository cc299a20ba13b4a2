// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/BrickModel.h"

namespace stiromat::board {

// What the brick's pins drive: the wheels on A and B, the lamp on C, and
// whether the buzzer sounds. An output that does not turn reads as
// sim::Output{}, so that only what the model would see tells one state
// from another.
struct BoardOutputs {
    sim::Outputs outputs{};
    bool buzzer = false;

    bool operator==(const BoardOutputs&) const = default;
};

// What the model shows the brick's sensors: the light reading in percent
// (0..100) and whether the finish gate and the spare switch are pressed.
struct BoardInputs {
    int lightPercent = 0;
    bool finishPressed = false;
    bool sparePressed = false;

    bool operator==(const BoardInputs&) const = default;
};

// The side of a board that the model sees: its outputs, and the inputs it
// is given. The emulated board and its paced runner both offer it, so the
// wiring to the model works with either.
class BoardTerminals {
public:
    virtual ~BoardTerminals() = default;

    virtual BoardOutputs outputs() const = 0;
    virtual void setInputs(const BoardInputs& inputs) = 0;
};

} // namespace stiromat::board

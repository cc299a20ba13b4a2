// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/BoardTerminals.h"
#include "sim/BrickModel.h"

#include <chrono>
#include <optional>

namespace stiromat::board {

// Carries the signals between a board and the model it is built into, on
// the host's thread at each of its steps: the outputs the board drives go
// to the model, and the model's readings come back as the board's inputs
// (input 1 the light percent, input 2 the finish gate, input 0 the spare
// switch; a touch input reading above zero is pressed). The buzzer is the
// host's to sound. When to step is the caller's.
class ModelWiring {
public:
    ModelWiring(BoardTerminals& board, sim::BrickModel& model);

    // Brings the model up to now, sets it going as the board drives it,
    // then gives the board what the model's sensors read. Returns the
    // outputs it took.
    BoardOutputs step(std::chrono::milliseconds now);

private:
    BoardTerminals& board_;
    sim::BrickModel& model_;
    std::optional<BoardOutputs> given_;
};

} // namespace stiromat::board

// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ModelWiring.h"

namespace stiromat::board {

ModelWiring::ModelWiring(BoardTerminals& board, sim::BrickModel& model)
    : board_(board), model_(model) {}

BoardOutputs ModelWiring::step(std::chrono::milliseconds now) {
    const BoardOutputs outputs = board_.outputs();
    // Like the simulated brick, a change takes effect from the step that
    // sees it: the model moves up to now as it was driven before.
    model_.advanceTo(now);
    if (!given_ || outputs.outputs != given_->outputs)
        model_.setOutputs(outputs.outputs);
    given_ = outputs;
    board_.setInputs(
        {model_.sensorPercent(1), model_.sensorPercent(2) > 0, model_.sensorPercent(0) > 0});
    return outputs;
}

} // namespace stiromat::board

#pragma once

#include "sim/BrickModel.h"

namespace stiromat::sim {

// A model standing on a table: the wheels turn in the air, the light sensor
// sees a bright track and the finish is never reached. It keeps the
// simulated brick answering until a course is laid out.
class TableModel : public BrickModel {
public:
    void advanceTo(std::chrono::milliseconds) override {}
    void setOutputs(const Outputs&) override {}
    int sensorPercent(int input) const override { return input == 1 ? 60 : 0; }
    void playSound(int) override {}
};

} // namespace stiromat::sim

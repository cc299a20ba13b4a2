// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/BrickModel.h"

namespace stiromat::test {

// A brick model with fixed readings and no world to move, so that the
// simulated brick's replies can be written out in full: sensor input 1
// reads 60 percent, the others 0.
class FixedReadingModel : public sim::BrickModel {
public:
    void advanceTo(std::chrono::milliseconds) override {}
    void setOutputs(const sim::Outputs&) override {}
    int sensorPercent(int input) const override { return input == 1 ? 60 : 0; }
    void playSound(int) override {}
};

} // namespace stiromat::test

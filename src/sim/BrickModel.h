// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>

namespace stiromat::sim {

// The state of one output of the brick as the commands left it.
struct Output {
    bool on = false;
    bool forward = true;

    bool operator==(const Output&) const = default;
};
using Outputs = std::array<Output, 3>;

// What the simulated brick is built into: a model that its outputs drive
// and its sensors look at. Time only moves forward, in whatever steps the
// model likes; the brick tells it the time before each reading.
class BrickModel {
public:
    virtual ~BrickModel() = default;

    virtual void advanceTo(std::chrono::milliseconds now) = 0;
    virtual void setOutputs(const Outputs& outputs) = 0;
    // The reading of a sensor input (0..2) in percent, 0 to 100; a touch
    // sensor reads 100 while pressed.
    virtual int sensorPercent(int input) const = 0;
    virtual void playSound(int sound) = 0;
};

} // namespace stiromat::sim

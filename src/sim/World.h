// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/BrickModel.h"
#include "sim/Course.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <random>

namespace stiromat::sim {

// The model on its course: two driven wheels (output A the right, B the
// left) moving it in fixed time steps, a lamp on C, a light sensor under the
// front on input 1 that reads the floor with a little noise, a touch sensor
// on input 2 that the finish gate presses, and walls at the floor's edge.
// Reading command texts and the watchdog are the Simulator's; drawing it is
// the course window's.
class World : public BrickModel {
public:
    static constexpr std::chrono::milliseconds Step{10};
    // Centimetres a second with both wheels driving the same way.
    static constexpr double Speed = 30;
    // Radians a second when one wheel drives or they drive against each other.
    static constexpr double TurnRate = std::numbers::pi / 2;
    // The walls keep the model's centre this far from the floor's edge.
    static constexpr double BodyRadius = 12;
    static constexpr double SensorAhead = 6;
    static constexpr double FrontAhead = 11;
    static constexpr int NoiseAmplitude = 3;
    // A model left standing in the finish gate this long is carried back to
    // the start, as a helper would, so that the next run does not end at
    // its first tick.
    static constexpr std::chrono::milliseconds CarryBackAfter{1000};

    explicit World(Course course, std::uint32_t noiseSeed = 1);

    void advanceTo(std::chrono::milliseconds now) override;
    void setOutputs(const Outputs& outputs) override;
    int sensorPercent(int input) const override;
    void playSound(int sound) override;

    // What the shell does with "sound N"; it must not block. Without one
    // the model stays silent.
    void setSoundHook(std::function<void(int)> hook) { soundHook_ = std::move(hook); }

    // One fixed time step of motion, whatever the clock says.
    void step();
    void placeAtStart();

    const Course& course() const { return course_; }
    const Pose& pose() const { return pose_; }
    const Outputs& outputs() const { return outputs_; }
    bool lampLit() const { return outputs_[2].on; }
    bool moving() const { return outputs_[0].on || outputs_[1].on; }
    Point sensorSpot() const { return ahead(SensorAhead); }
    Point front() const { return ahead(FrontAhead); }
    bool atFinish() const;
    // Grows with every change a view of the world would show.
    std::uint64_t changes() const { return changes_; }

private:
    Point ahead(double distance) const;
    void carryBackWhenFinished();

    Course course_;
    Pose pose_;
    Outputs outputs_{};
    std::function<void(int)> soundHook_;
    mutable std::minstd_rand noise_;
    std::optional<std::chrono::milliseconds> time_;
    std::optional<std::chrono::milliseconds> standingInGateSince_;
    std::uint64_t changes_ = 0;
};

} // namespace stiromat::sim

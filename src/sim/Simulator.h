// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/BrickModel.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace stiromat::sim {

// The simulated brick: answers the library's items, remembers the brick
// kind, and reads command texts the way a real brick's firmware does
// (outputs, directions, sensor types and modes, polls, variables, sounds).
// A poll reads in the input's mode, boolean or percent; the type is kept
// but changes nothing, since the model gives every input as a percentage.
// It stops every output when no request was carried out for a second: one
// it refuses does not show that a host still drives it. What the outputs
// move and what the sensors see is the BrickModel's.
class Simulator {
public:
    static constexpr std::chrono::milliseconds WatchdogTimeout{1000};
    // The code of the brick's answer to a request it does not understand.
    static constexpr auto RejectCode = static_cast<std::int32_t>(0x80040300u);

    explicit Simulator(BrickModel& model);

    // Each throws std::invalid_argument with a short reason for a request
    // the brick does not understand.
    std::int32_t value(std::int32_t item, std::chrono::milliseconds now);
    void selectKind(std::int16_t kind, std::chrono::milliseconds now);
    std::int32_t command(const std::string& text, std::chrono::milliseconds now);

    // A request carried out elsewhere, such as the peer's own hello: the
    // host still drives the brick.
    void heard(std::chrono::milliseconds now);
    // Lets time pass without a request; the watchdog may stop the outputs.
    void advanceTo(std::chrono::milliseconds now);

    const Outputs& outputs() const { return outputs_; }
    bool watchdogStopped() const { return watchdogStopped_; }
    std::int32_t lastPoll(int input) const { return lastPolls_.at(input); }
    int sensorType(int input) const { return sensorTypes_.at(input); }
    int sensorMode(int input) const { return sensorModes_.at(input); }
    std::int32_t variable(int index) const { return variables_.at(index); }
    std::int16_t kind() const { return kind_; }

    // The stream closed: a brick that drives motors stops them.
    void stopAll();

private:
    // The command text's work, without the watchdog's part.
    std::int32_t carryOut(const std::string& text);
    void applyOutputs();
    std::int32_t poll(int input) const;

    BrickModel& model_;
    Outputs outputs_{};
    std::array<int, 3> sensorTypes_{};
    std::array<int, 3> sensorModes_{};
    std::array<std::int32_t, 3> lastPolls_{};
    std::array<std::int32_t, 32> variables_{};
    std::int16_t kind_ = 6;
    std::chrono::milliseconds lastRequest_{0};
    bool watchdogStopped_ = false;
};

} // namespace stiromat::sim

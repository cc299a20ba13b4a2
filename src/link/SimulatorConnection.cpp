// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SimulatorConnection.h"

#include "link/LinkFailure.h"

#include <stdexcept>
#include <utility>

namespace stiromat::link {

// The simulator is built on *model_, so the model must not be null and model_ has to stay declared
// before simulator_.
SimulatorConnection::SimulatorConnection(std::shared_ptr<sim::BrickModel> model, Clock clock)
    : model_(std::move(model)), clock_(std::move(clock)), simulator_(*model_) {}

SimulatorConnection::~SimulatorConnection() {
    simulator_.stopAll();
}

void SimulatorConnection::open() {}

// Reads the clock once and hands that time to the call. The return type is deduced, void for
// selectBrickKind, so this definition must stay above its callers.
template <typename Call> auto SimulatorConnection::answer(Call call) {
    try {
        return call(clock_());
    } catch (const std::invalid_argument& rejected) {
        throw linkFailure(sim::Simulator::RejectCode, rejected.what());
    }
}

std::int32_t SimulatorConnection::queryValue(std::int32_t item) {
    return answer([&](auto now) { return simulator_.value(item, now); });
}

void SimulatorConnection::selectBrickKind(std::int16_t kind) {
    answer([&](auto now) { simulator_.selectKind(kind, now); });
}

// Both numbers are ignored here; the simulator gets only the text.
std::int32_t SimulatorConnection::sendCommand(std::int32_t, std::int32_t,
                                              const std::string& commandText) {
    return answer([&](auto now) { return simulator_.command(commandText, now); });
}

} // namespace stiromat::link

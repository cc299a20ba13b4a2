// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/Connection.h"
#include "sim/Simulator.h"

#include <chrono>
#include <functional>
#include <memory>

namespace stiromat::link {

// The "sim" port: the simulated brick in the same process, reached without
// a byte stream. Its rejections arrive as the brick's own failures, as a
// peer's err would.
class SimulatorConnection : public Connection {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    SimulatorConnection(std::shared_ptr<sim::BrickModel> model, Clock clock);
    // A closed link stops the motors, as a brick does when its stream ends.
    ~SimulatorConnection() override;

    void open() override;
    std::int32_t queryValue(std::int32_t item) override;
    void selectBrickKind(std::int16_t kind) override;
    std::int32_t sendCommand(std::int32_t first, std::int32_t second,
                             const std::string& commandText) override;

    sim::Simulator& simulator() { return simulator_; }

private:
    template <typename Call> auto answer(Call call);

    std::shared_ptr<sim::BrickModel> model_;
    Clock clock_;
    sim::Simulator simulator_;
};

} // namespace stiromat::link

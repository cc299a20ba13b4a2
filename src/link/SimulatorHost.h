// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/BrickModel.h"
#include "sim/Simulator.h"

#include <memory>

namespace stiromat::link {

// What the "sim" port builds its simulated brick into, and who is told when
// that brick comes and goes, such as a window that shows it. A link's brick
// lives from its OpenLink to its CloseLink.
class SimulatorHost {
public:
    virtual ~SimulatorHost() = default;

    virtual std::shared_ptr<sim::BrickModel> model() = 0;
    virtual void brickOpened(sim::Simulator& simulator) = 0;
    virtual void brickClosed(sim::Simulator& simulator) = 0;
};

} // namespace stiromat::link

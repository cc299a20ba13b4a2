// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Service.h"

#include <string>

namespace stiromat::sim {
class Simulator;
class World;
} // namespace stiromat::sim

namespace stiromat::brick_sim {

// Serves while the course window shows the world, all on the thread of the
// running QApplication; returns the event loop's exit status (0) once the
// window is closed. A problem with the chosen course shows above it. The
// window shows the model's outputs, and the simulated brick's readings when
// there is one; else it names what drives the model, such as a board. It
// has no stick: the game at the other end of the link steers.
int serveWithWindow(peer::Service& service, sim::World& world, sim::Simulator* simulator,
                    const std::string& problem, const std::string& driver = {});

} // namespace stiromat::brick_sim

#pragma once

#include "sim/BrickModel.h"

#include <memory>

namespace stiromat::sim {

// The model that brick-sim's brick is built into.
std::shared_ptr<BrickModel> simulatedModel();

} // namespace stiromat::sim

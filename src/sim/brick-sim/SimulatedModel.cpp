/*
 * Makes a new TableModel on every call, shared with nobody else.
 */
#include "sim/brick-sim/SimulatedModel.h"

#include "sim/TableModel.h"

namespace stiromat::sim {

std::shared_ptr<BrickModel> simulatedModel() {
    return std::make_shared<TableModel>();
}

} // namespace stiromat::sim

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <vector>

namespace stiromat::event {

class Connection;

// The runs table read and written as runs: all of them in the order they
// were added, or one more. Transactions are the caller's.
namespace RunTable {

std::vector<Run> all(Connection& connection);

// A run whose id is there already is left as it is.
void add(Connection& connection, const Run& run);

} // namespace RunTable

} // namespace stiromat::event

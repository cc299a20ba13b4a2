// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace stiromat::event {

// What a record adds to a finished run: its run id, a random (version 4)
// UUID in lower-case text, and its finish time, UTC in ISO 8601 with
// milliseconds.
std::string newRunId();
std::string utcTime(std::chrono::system_clock::time_point when);

} // namespace stiromat::event

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace stiromat::scoreboard {

// Writes every run of the record, best first, to a CSV file for the
// prize-giving (see runsCsv and writePrivateFile); gives how many. Refuses
// to write over the record itself or its companion files. Throws
// stiromat::Failure from the record, std::runtime_error from the file.
std::size_t exportRuns(const std::string& record, const std::string& out);

} // namespace stiromat::scoreboard

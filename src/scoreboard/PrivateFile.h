// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat::scoreboard {

// Writes a file that holds personal data: readable by its owner only (mode
// 0600), written whole to a temporary file beside it and then renamed over
// the old one, so that a reader never sees half a file and a failure
// leaves the old one as it was. Throws std::runtime_error with the reason
// when it cannot.
void writePrivateFile(const std::string& path, const std::string& contents);

} // namespace stiromat::scoreboard

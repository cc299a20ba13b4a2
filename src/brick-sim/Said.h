// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace stiromat::brick_sim {

// The words a layer without Qt marked for the catalogue (STIROMAT_WORDS)
// under a context, in the language spoken, with each value in the place of
// its %1, %2 … as that layer fills them in English. The values are names,
// numbers and the system's own words, and are said as they are.
std::string said(const char* context, const char* words,
                 const std::vector<std::string>& values = {});

} // namespace stiromat::brick_sim

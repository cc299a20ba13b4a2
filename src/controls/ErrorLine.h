// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stiromat {

class Failure;

// Formats the error line the status line shows for a failure: "Error ", the
// code's 32-bit pattern in upper-case hex without leading zeros, a blank and
// the description. Showing it is the status line's business.
std::string hexCode(std::int32_t code);
std::string errorLine(const Failure& failure);

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ErrorLine.h"

#include "base/Failure.h"

#include <cstdio>

namespace stiromat {

std::string hexCode(std::int32_t code) {
    // Room for the eight hex digits of a 32-bit code and the closing null. The unsigned cast below
    // gives the bit pattern: -1 becomes FFFFFFFF.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%X", static_cast<std::uint32_t>(code));
    return digits;
}

std::string errorLine(const Failure& failure) {
    return "Error " + hexCode(failure.code()) + " " + failure.description();
}

} // namespace stiromat

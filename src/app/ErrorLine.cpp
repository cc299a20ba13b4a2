/*
 * Turns a failure into one line of text: its code in hexadecimal, then its description.
 */
#include "app/ErrorLine.h"

#include "app/Failure.h"

#include <cstdio>

namespace stiromat {

std::string hexCode(std::int32_t code) {
    char digits[9];
    // Shown as unsigned bits, a negative code keeps its full width: -1 gives FFFFFFFF, which with
    // the null fills digits exactly.
    std::snprintf(digits, sizeof digits, "%X", static_cast<std::uint32_t>(code));
    return digits;
}

std::string errorLine(const Failure& failure) {
    return "Error " + hexCode(failure.code()) + " " + failure.description();
}

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/tarn.h"

#include <cstdint>
#include <string>

namespace stiromat {

// Sends one command text through the library. The library takes its
// arguments by reference; the routines never look at them afterwards, so
// each send gets copies of its own.
inline std::int32_t sendCommand(tarn& link, std::string text, std::int32_t first = 2,
                                std::int32_t second = 0,
                                OptionalValue value = OptionalValue::Omitted) {
    return link.SendCommand(text, first, second, value);
}

} // namespace stiromat

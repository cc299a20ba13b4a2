// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Failure.h"

#include <utility>

namespace stiromat {

// The base class is built before the members, so it copies description before the move empties it.
Failure::Failure(std::int32_t code, std::string description, std::string helpFile)
    : std::runtime_error(description), code_(code), description_(std::move(description)),
      helpFile_(std::move(helpFile)) {}

} // namespace stiromat

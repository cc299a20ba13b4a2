// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace stiromat::firmata {

// A request the brick does not understand: an unknown or malformed command
// text, an unknown item or brick kind. Nothing was sent and nothing changed;
// what() names the request and the reason. Which failure the library
// raises for it is the caller's.
class RefusedRequest : public std::invalid_argument {
public:
    explicit RefusedRequest(const std::string& description) : std::invalid_argument(description) {}
};

} // namespace stiromat::firmata

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace stiromat::protocol {

// A whole field of the wire as a decimal number: an optional minus for
// signed types, then digits only, and nothing that does not fit the type.
// A plus sign, blanks or a trailing rest make it no number.
template <typename Number> std::optional<Number> decimalField(std::string_view text) {
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace stiromat::protocol

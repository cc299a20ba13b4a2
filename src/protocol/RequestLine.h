// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stiromat::protocol {

// The library's side of the framing: "<seq> <verb> <arguments>" and LF.
// Whether the arguments are fit to send is for the caller to check.
std::string requestLine(std::uint16_t seq, std::string_view verb, std::string_view arguments);

// The sequence number after seq: 1 follows 65535, so 0 never travels.
std::uint16_t nextSeq(std::uint16_t seq);

} // namespace stiromat::protocol

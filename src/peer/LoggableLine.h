// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocol/LineReader.h"

#include <string>

namespace stiromat::peer {

// A line as brick-sim's log shows it: bytes that could steer a terminal
// are masked, since the peer is whoever connected.
std::string loggable(const protocol::LineReader::Line& line);

} // namespace stiromat::peer

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/HttpAddress.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace stiromat::scoreboard {

// The addresses of the page that phones in the hall open, best first:
// for a page served on one address other than loopback, that address; for
// every network (0.0.0.0, or [::] for IPv6), each address of this computer
// of that family that is neither loopback nor link-local, the one its
// default route leaves by first, then in the system's order; none for
// loopback. The first is the one the board's code shows. Printing them is
// the caller's.
std::vector<QString> phoneAddresses(const HttpAddress& where, std::uint16_t port);

// http://HOST:PORT/, with an IPv6 address in brackets.
QString pageAddress(const QHostAddress& host, std::uint16_t port);

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QString>

#include <cstdint>

namespace stiromat::scoreboard {

// Where the page is served: an address and a port, 0 for any free one.
struct HttpAddress {
    QHostAddress host{QHostAddress::LocalHost};
    std::uint16_t port = 0;
};

// Reads "HOST:PORT", "[IPv6]:PORT" or "PORT" alone, which means loopback;
// HOST is an address or "localhost". Throws std::invalid_argument saying
// what is wrong otherwise.
HttpAddress parseHttpAddress(const QString& where);

} // namespace stiromat::scoreboard

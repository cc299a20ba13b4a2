// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace stiromat::stations {

// Where the event's broker is and who we are to it, as the organiser wrote
// it: mqtt://[USER@]HOST[:PORT], or mqtts:// for TLS (port 1883 and 8883
// by default). No password: that never goes on a command line.
struct BrokerAddress {
    bool tls = false;
    std::string user;
    std::string host;
    std::uint16_t port = 1883;

    bool operator==(const BrokerAddress&) const = default;
};

// The address, or nothing with what is wrong said in problem.
std::optional<BrokerAddress> parseBrokerAddress(const QString& text, QString& problem);

} // namespace stiromat::stations

// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/BrokerAddress.h"

#include "language/Catalogue.h"

#include <QUrl>

namespace stiromat::stations {

// Writes problem only on failure. The checks run in order and stop at the first fault, so one
// message is given even when several things are wrong.
std::optional<BrokerAddress> parseBrokerAddress(const QString& text, QString& problem) {
    // Strict mode rejects a malformed address instead of quietly repairing it.
    const QUrl url(text, QUrl::StrictMode);
    BrokerAddress address;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "mqtt" && scheme != "mqtts")) {
        problem = language::translate("BrokerAddress",
                                      "the broker is written mqtt://[USER@]HOST[:PORT] or "
                                      "mqtts://[USER@]HOST[:PORT]");
        return std::nullopt;
    }
    // The message leaves the password itself out, so it is not repeated on the screen.
    if (!url.password().isEmpty()) {
        problem = language::translate("BrokerAddress",
                                      "a password does not go on the command line: use "
                                      "STIROMAT_BROKER_PASSWORD or --broker-password-file FILE");
        return std::nullopt;
    }
    if (url.host().isEmpty() || (!url.path().isEmpty() && url.path() != "/") || url.hasQuery() ||
        url.hasFragment()) {
        problem = language::translate(
            "BrokerAddress",
            "the broker is written mqtt://[USER@]HOST[:PORT]; nothing may follow it");
        return std::nullopt;
    }
    address.tls = scheme == "mqtts";
    address.user = url.userName().toStdString();
    address.host = url.host().toStdString();
    const int port = url.port(address.tls ? 8883 : 1883);
    if (port <= 0 || port > 65535) {
        problem =
            language::translate("BrokerAddress", "the broker's port must lie from 1 to 65535");
        return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(port);
    return address;
}

} // namespace stiromat::stations

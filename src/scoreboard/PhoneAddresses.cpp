// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/PhoneAddresses.h"

#include <QNetworkInterface>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::scoreboard {

namespace {

// The address this computer's default route leaves by, for that family,
// or nothing without such a route. Connecting a datagram socket only asks
// the routing table: nothing is sent.
std::optional<QHostAddress> defaultRouteAddress(QAbstractSocket::NetworkLayerProtocol family) {
    const bool six = family == QAbstractSocket::IPv6Protocol;
    const int fd = ::socket(six ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    sockaddr_storage far{};
    socklen_t length = 0;
    // Addresses set aside for documentation, never on a hall's network:
    // the way to them is the default route.
    if (six) {
        auto* to = reinterpret_cast<sockaddr_in6*>(&far);
        to->sin6_family = AF_INET6;
        to->sin6_port = htons(9);
        ::inet_pton(AF_INET6, "2001:db8::1", &to->sin6_addr);
        length = sizeof *to;
    } else {
        auto* to = reinterpret_cast<sockaddr_in*>(&far);
        to->sin_family = AF_INET;
        to->sin_port = htons(9);
        ::inet_pton(AF_INET, "198.51.100.1", &to->sin_addr);
        length = sizeof *to;
    }
    std::optional<QHostAddress> found;
    sockaddr_storage near{};
    socklen_t nearLength = sizeof near;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&far), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&near), &nearLength) == 0)
        found = QHostAddress(reinterpret_cast<sockaddr*>(&near));
    ::close(fd);
    return found;
}

} // namespace

QString pageAddress(const QHostAddress& host, std::uint16_t port) {
    const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? "[" + host.toString() + "]"
                             : host.toString();
    return "http://" + text + ":" + QString::number(port) + "/";
}

std::vector<QString> phoneAddresses(const HttpAddress& where, std::uint16_t port) {
    if (where.host.isLoopback())
        return {};
    // A socket on :: takes IPv6 only, one on 0.0.0.0 IPv4 only.
    QAbstractSocket::NetworkLayerProtocol family = QAbstractSocket::UnknownNetworkLayerProtocol;
    if (where.host == QHostAddress::AnyIPv4)
        family = QAbstractSocket::IPv4Protocol;
    else if (where.host == QHostAddress::AnyIPv6)
        family = QAbstractSocket::IPv6Protocol;
    else
        return {pageAddress(where.host, port)};

    std::vector<QHostAddress> hosts;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && !address.isLinkLocal() && address.protocol() == family)
            hosts.push_back(address);
    if (const auto routed = defaultRouteAddress(family)) {
        const auto at = std::find(hosts.begin(), hosts.end(), *routed);
        if (at != hosts.end())
            std::rotate(hosts.begin(), at, at + 1);
    }
    std::vector<QString> addresses;
    for (const QHostAddress& host : hosts)
        addresses.push_back(pageAddress(host, port));
    return addresses;
}

} // namespace stiromat::scoreboard

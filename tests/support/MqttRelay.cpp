// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MqttRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <list>
#include <vector>

namespace stiromat::test {

namespace {

// Carries bytes between MQTT clients and a broker, one pair of sockets to a client, all served by
// a single thread in a poll loop. Client bytes go on as they come; broker bytes are first gathered
// into whole packets, so that a PUBACK can be dropped without breaking the stream. The test's
// thread steers the loop through atomics alone, while the links belong to run() and need no lock.
constexpr unsigned char PubackType = 4;

// Gives a connected socket that the caller must close, or -1.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        // May take part of the bytes, so the loop sends the rest. MSG_NOSIGNAL makes a vanished
        // reader an error here rather than a SIGPIPE.
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// One client's link: what the broker says is cut into MQTT packets, so
// that acknowledgements can be kept back whole.
struct Link {
    int client = -1;
    int broker = -1;
    // Starts at a packet's first byte between calls; passOn() relies on this to find the lengths.
    std::vector<unsigned char> fromBroker;

    // Sends on every whole packet of what the broker said but withheld
    // acknowledgements; false when the client is gone.
    bool passOn(bool withhold) {
        std::size_t at = 0;
        while (at < fromBroker.size()) {
            std::size_t length = 0;
            std::size_t header = 1;
            int shift = 0;
            bool whole = false;
            // The length follows the type byte in up to four bytes, seven bits each, lowest first,
            // with the top bit set while more follow. C1 02 gives 65 + 2 * 128 = 321, and header
            // ends at 3.
            while (at + header < fromBroker.size() && header <= 4) {
                const unsigned char byte = fromBroker[at + header];
                length |= static_cast<std::size_t>(byte & 0x7F) << shift;
                shift += 7;
                ++header;
                if ((byte & 0x80) == 0) {
                    whole = true;
                    break;
                }
            }
            if (!whole || at + header + length > fromBroker.size())
                break;
            // The packet type is the upper half of the first byte: 0x40 >> 4 is 4.
            const bool acknowledgement = (fromBroker[at] >> 4) == PubackType;
            if (!(withhold && acknowledgement) &&
                !writeAll(client, fromBroker.data() + at, header + length))
                return false;
            at += header + length;
        }
        // Drops the packets dealt with, withheld ones included, and keeps the unfinished tail for
        // the next read.
        fromBroker.erase(fromBroker.begin(), fromBroker.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    // A Link has no destructor that does this, so it must be called before the link leaves the
    // list.
    void close() {
        ::close(client);
        ::close(broker);
    }
};

} // namespace

MqttRelay::MqttRelay(int brokerPort) : brokerPort_(brokerPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the system pick a free port, which getsockname then tells. If a step fails,
    // port_ stays 0.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::listen(listener_, 16) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

MqttRelay::~MqttRelay() {
    stopping_ = true;
    // The thread still polls the listener until it has ended, so the join comes before the close.
    thread_.join();
    ::close(listener_);
}

void MqttRelay::run() {
    std::list<Link> links;
    int cutsSeen = 0;
    while (!stopping_) {
        // Comparing counts lets the test ask for a cut without waiting; several cuts between two
        // rounds act as one.
        if (const int cuts = cuts_; cuts != cutsSeen) {
            cutsSeen = cuts;
            for (Link& link : links)
                link.close();
            links.clear();
        }
        // The listener is at 0, and link n, from 0, has its client at 1 + 2n and its broker at 2 +
        // 2n.
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.broker, POLLIN, 0});
        }
        // The 20 ms limit lets an idle relay still notice a stop or a cut.
        if (::poll(watched.data(), watched.size(), 20) <= 0)
            continue;
        std::size_t index = 1;
        // The iterator and index move in step: erase() already gives the next link, so index grows
        // by 2 whether a link lives or goes.
        for (auto link = links.begin(); index < watched.size(); index += 2) {
            unsigned char buffer[16384];
            bool alive = true;
            // Hang-ups and errors are read too, as the failing or empty read is what ends the
            // link.
            if (watched[index].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::read(link->client, buffer, sizeof buffer);
                alive = got > 0 && writeAll(link->broker, buffer, static_cast<std::size_t>(got));
            }
            if (alive && (watched[index + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::read(link->broker, buffer, sizeof buffer);
                alive = got > 0;
                if (alive) {
                    link->fromBroker.insert(link->fromBroker.end(), buffer, buffer + got);
                    // Withholding is looked up for each piece read; packets held back earlier are
                    // not sent when it is switched off.
                    alive = link->passOn(withhold_);
                }
            }
            if (alive) {
                ++link;
            } else {
                link->close();
                link = links.erase(link);
            }
        }
        // Watched from the next round on.
        if (watched[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // A client for whom the broker cannot be reached is closed at once, so each link in
            // the list has both ends.
            const int broker = client >= 0 ? connectTo(brokerPort_) : -1;
            if (broker >= 0)
                links.push_back({client, broker, {}});
            else if (client >= 0)
                ::close(client);
        }
    }
    for (Link& link : links)
        link.close();
}

} // namespace stiromat::test

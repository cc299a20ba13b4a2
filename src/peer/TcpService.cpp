// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/TcpService.h"

#include "sim/Simulator.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::sim {

TcpService::TcpService(Listener listener, StreamServer& server)
    : listener_(std::move(listener)), server_(server) {
    // A client that gives up between the wake-up and the accept must not
    // leave the loop waiting in accept.
    ::fcntl(listener_.fd, F_SETFL, ::fcntl(listener_.fd, F_GETFL) | O_NONBLOCK);
}

TcpService::~TcpService() {
    if (client_ >= 0)
        ::close(client_);
    ::close(listener_.fd);
}

int TcpService::watched() const {
    if (client_ >= 0)
        return client_;
    return acceptPaused_ ? -1 : listener_.fd;
}

void TcpService::readable() {
    if (client_ < 0) {
        accept();
        return;
    }
    if (!server_.readable(client_))
        closeClient();
}

void TcpService::accept() {
    const int client = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
        // Out of descriptors or buffers the waiting connection stays, and
        // the listener stays readable: watching it would spin until the
        // next idle step.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            acceptPaused_ = true;
        return;
    }
    // Replies are single short lines; waiting to fill a packet only adds
    // to every round trip.
    const int yes = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    client_ = client;
    server_.begin();
}

void TcpService::closeClient() {
    ::close(client_);
    client_ = -1;
}

bool TcpService::someoneWaiting() const {
    pollfd listener{listener_.fd, POLLIN, 0};
    return ::poll(&listener, 1, 0) > 0 && (listener.revents & POLLIN) != 0;
}

void TcpService::idle() {
    acceptPaused_ = false;
    // A client that went silent without closing, its host gone or its
    // cable pulled, would otherwise hold the brick for good. A client that
    // sends nothing for the watchdog's time has given up driving anyway.
    if (client_ >= 0 && server_.quietFor(Simulator::WatchdogTimeout) && someoneWaiting()) {
        server_.end();
        closeClient();
        accept();
    }
    server_.idle();
}

} // namespace stiromat::sim

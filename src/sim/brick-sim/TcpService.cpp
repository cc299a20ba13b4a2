#include "sim/brick-sim/TcpService.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
    return client_ >= 0 ? client_ : listener_.fd;
}

void TcpService::readable() {
    if (client_ < 0) {
        accept();
        return;
    }
    if (!server_.readable(client_)) {
        ::close(client_);
        client_ = -1;
    }
}

void TcpService::accept() {
    const int client = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    // Replies are single short lines; waiting to fill a packet only adds
    // to every round trip.
    const int yes = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    client_ = client;
    server_.begin();
}

void TcpService::idle() {
    server_.idle();
}

} // namespace stiromat::sim

// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PtyService.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace stiromat::sim {

PtyService::PtyService(PseudoTerminal terminal, StreamServer& server)
    : terminal_(std::move(terminal)), server_(server) {
    ::fcntl(terminal_.master, F_SETFL, ::fcntl(terminal_.master, F_GETFL) | O_NONBLOCK);
}

PtyService::~PtyService() {
    ::close(terminal_.master);
}

int PtyService::watched() const {
    return clientThere_ ? terminal_.master : -1;
}

void PtyService::readable() {
    if (clientThere_ && !server_.readable(terminal_.master))
        clientThere_ = false;
}

void PtyService::idle() {
    if (!clientThere_) {
        pollfd master{terminal_.master, POLLIN, 0};
        if (::poll(&master, 1, 0) >= 0 && (master.revents & POLLHUP) == 0) {
            clientThere_ = true;
            server_.begin();
        }
    }
    server_.idle();
}

} // namespace stiromat::sim

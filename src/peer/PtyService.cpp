// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PtyService.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace stiromat::sim {

PtyService::PtyService(PseudoTerminal terminal, StreamPeer& peer)
    : terminal_(std::move(terminal)), peer_(peer) {
    ::fcntl(terminal_.master, F_SETFL, ::fcntl(terminal_.master, F_GETFL) | O_NONBLOCK);
}

PtyService::~PtyService() {
    ::close(terminal_.master);
}

std::vector<int> PtyService::watched() const {
    std::vector<int> fds = peer_.ownWatched();
    if (clientThere_ && peer_.wantsBytes())
        fds.push_back(terminal_.master);
    return fds;
}

void PtyService::readable(int fd) {
    if (fd != terminal_.master) {
        if (!peer_.ownReadable(fd))
            clientThere_ = false;
        return;
    }
    if (clientThere_ && !peer_.readable())
        clientThere_ = false;
}

void PtyService::idle() {
    if (!clientThere_) {
        pollfd master{terminal_.master, POLLIN, 0};
        if (::poll(&master, 1, 0) >= 0 && (master.revents & POLLHUP) == 0) {
            clientThere_ = true;
            peer_.begin(terminal_.master);
        }
    }
    peer_.idle();
}

} // namespace stiromat::sim

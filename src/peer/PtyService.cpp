// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PtyService.h"

#include "peer/StreamIo.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace stiromat::peer {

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
    // While the peer holds the stream back the device is not watched, and
    // only this look finds that the client has left.
    if (clientThere_ && !peer_.wantsBytes() && hungUp(terminal_.master)) {
        clientThere_ = false;
        // What it sent and nobody read is not the next client's.
        ::tcflush(terminal_.master, TCIFLUSH);
        peer_.end();
    }
    if (!clientThere_ && !hungUp(terminal_.master)) {
        clientThere_ = true;
        peer_.begin(terminal_.master);
    }
    peer_.idle();
}

} // namespace stiromat::peer

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Endpoints.h"
#include "peer/Service.h"
#include "peer/StreamPeer.h"

namespace stiromat::peer {

// brick-sim on a pseudo-terminal. While no client has the device open the
// master side reads as hung up, and waiting on it would wake the loop
// without end; so it is only watched while a client is there and the peer
// wants its bytes, and each idle step looks whether one has come, or, while
// the peer holds the stream back, whether it has gone.
class PtyService : public Service {
public:
    PtyService(PseudoTerminal terminal, StreamPeer& peer);
    ~PtyService() override;
    PtyService(const PtyService&) = delete;
    PtyService& operator=(const PtyService&) = delete;

    std::vector<int> watched() const override;
    void readable(int fd) override;
    void idle() override;
    std::chrono::milliseconds idleInterval() const override { return peer_.idleInterval(); }

private:
    PseudoTerminal terminal_;
    StreamPeer& peer_;
    bool clientThere_ = false;
};

} // namespace stiromat::peer

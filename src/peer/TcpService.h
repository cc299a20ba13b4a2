// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Endpoints.h"
#include "peer/Service.h"
#include "peer/StreamPeer.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace stiromat::peer {

// brick-sim on a TCP port. One client at a time drives the brick; every
// other connection is accepted at once and waits with what it sent. A session
// that completes no request line for a while gives way to a waiting client
// that has sent one, and a waiting connection that sends no request line
// is dropped, so that neither a slow sender nor a crowd of silent
// connections can keep a working client out. Serving a stream is the
// peer's.
class TcpService : public Service {
public:
    // A session without a whole request line for this long gives way.
    static constexpr std::chrono::milliseconds GiveWayAfter{1000};
    // A waiting connection that sends no whole request line this long after
    // it came is dropped; one that has sent one waits its turn this much
    // longer after its last.
    static constexpr std::chrono::milliseconds SilentGrace{1000};
    static constexpr std::chrono::milliseconds QueuedGrace{5000};
    // The most connections that wait, and the most bytes each keeps.
    static constexpr std::size_t MaxWaiting = 64;
    static constexpr std::size_t MaxWaitingBytes = 1024;

    TcpService(Listener listener, StreamPeer& peer);
    ~TcpService() override;
    TcpService(const TcpService&) = delete;
    TcpService& operator=(const TcpService&) = delete;

    std::vector<int> watched() const override;
    void readable(int fd) override;
    void idle() override;
    std::chrono::milliseconds idleInterval() const override { return peer_.idleInterval(); }

private:
    struct Waiting {
        int fd = -1;
        // When it came, then when its last whole request line came.
        std::chrono::milliseconds since{0};
        // When its first whole request line came: it waits its turn from
        // then. Negative while it has sent none.
        std::chrono::milliseconds queuedAt{-1};
        std::string bytes;
    };

    void accept();
    // A new connection gets the brick when nobody has it, else it waits.
    void admit(int client);
    // False when the connection has ended or misbehaved.
    bool readWaiting(Waiting& waiting);
    void dropWaiting(std::size_t index);
    void closeActive();
    // Gives the brick to the waiting connection that queued first.
    bool promote();

    Listener listener_;
    StreamPeer& peer_;
    int active_ = -1;
    std::vector<Waiting> waiting_;
    // accept failed for want of resources; tried again at the next idle step.
    bool acceptPaused_ = false;
};

} // namespace stiromat::peer

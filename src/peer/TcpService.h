// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Endpoints.h"
#include "peer/Service.h"
#include "peer/StreamServer.h"

namespace stiromat::sim {

// brick-sim on a TCP port: one client at a time is served; further clients
// wait in the listening queue until it leaves, or until it has sent nothing
// for the watchdog's time, when the next one takes over.
class TcpService : public Service {
public:
    TcpService(Listener listener, StreamServer& server);
    ~TcpService() override;
    TcpService(const TcpService&) = delete;
    TcpService& operator=(const TcpService&) = delete;

    int watched() const override;
    void readable() override;
    void idle() override;

private:
    void accept();
    void closeClient();
    // A connection waits in the listening queue.
    bool someoneWaiting() const;

    Listener listener_;
    StreamServer& server_;
    int client_ = -1;
    // accept failed for want of resources; tried again at the next idle step.
    bool acceptPaused_ = false;
};

} // namespace stiromat::sim

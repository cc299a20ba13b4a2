// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/LastRequest.h"
#include "peer/PeerSession.h"
#include "peer/StreamPeer.h"
#include "protocol/LineReader.h"
#include "sim/Simulator.h"

#include <chrono>
#include <functional>

namespace stiromat::peer {

// Serves the simulated brick over one open stream, a connected socket or a
// pseudo-terminal's master side, a step at a time so that any event loop
// can drive it: cuts the bytes into lines, answers each, lets the watchdog
// act while the stream is quiet, and stops every output when the stream
// ends. Finding the stream and waiting for bytes are the caller's. Its
// time is the clock it is given, brick-sim's steady milliseconds.
class StreamServer : public StreamPeer {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // How long a reply waits for a peer that does not read before the
    // stream counts as failed, so that one stuck peer cannot hold the
    // program up for good.
    static constexpr std::chrono::milliseconds WriteLimit{1000};

    StreamServer(sim::Simulator& simulator, bool verbose, Clock clock);

    void begin(int fd) override;
    bool receiveQueued(std::string_view bytes) override;
    bool readable() override;
    void end() override;
    std::chrono::milliseconds lastRequest() const override { return lastRequest_.at(); }
    void idle() override;

private:
    // False when a reply could not be written.
    bool answerLines(std::string_view bytes);

    sim::Simulator& simulator_;
    PeerSession session_;
    protocol::LineReader reader_;
    bool verbose_;
    Clock clock_;
    int fd_ = -1;
    LastRequest lastRequest_;
};

} // namespace stiromat::peer

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/PeerSession.h"
#include "protocol/LineReader.h"
#include "sim/Simulator.h"

#include <chrono>

namespace stiromat::sim {

// Serves the simulated brick over one open stream, a connected socket or a
// pseudo-terminal's master side, a step at a time so that any event loop
// can drive it: cuts the bytes into lines, answers each, lets the watchdog
// act while the stream is quiet, and stops every output when the stream
// ends. Finding the stream and waiting for bytes are the caller's.
class StreamServer {
public:
    // How often the watchdog gets a look while no byte arrives.
    static constexpr std::chrono::milliseconds IdleStep{50};
    // How long a reply waits for a peer that does not read before the
    // stream counts as failed, so that one stuck peer cannot hold the
    // program up for good.
    static constexpr std::chrono::milliseconds WriteLimit{1000};

    StreamServer(Simulator& simulator, bool verbose);

    // A new stream begins; nothing half-read carries over to it.
    void begin();
    // The stream is readable or hung up: reads what is there and answers
    // every whole line. False when the stream has ended, and the outputs
    // are then stopped; the caller closes it.
    bool readable(int fd);
    // The caller gives the stream up: the outputs stop as when it ends.
    void end();
    // No byte has come for longer than the span since the stream began.
    bool quietFor(std::chrono::milliseconds span) const;
    // Time passes with nothing to read; the watchdog may stop the outputs.
    void idle();

private:
    // False when a reply could not be written.
    bool answerLines(int fd, std::string_view bytes);

    Simulator& simulator_;
    PeerSession session_;
    protocol::LineReader reader_;
    bool verbose_;
    std::chrono::milliseconds lastHeard_{0};
};

} // namespace stiromat::sim

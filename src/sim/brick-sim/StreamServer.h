#pragma once

#include "platform/link/LineReader.h"
#include "sim/Simulator.h"
#include "sim/brick-sim/PeerSession.h"

#include <chrono>

namespace stiromat::sim {

// Serves the simulated brick over one open stream, a connected socket or a
// pseudo-terminal's master side: cuts the bytes into lines, answers each,
// lets the watchdog act while the stream is quiet, and stops every output
// when the stream ends. Finding the stream is the caller's.
class StreamServer {
public:
    // How often the watchdog gets a look while no byte arrives.
    static constexpr std::chrono::milliseconds IdleStep{50};

    StreamServer(Simulator& simulator, bool verbose);

    // Returns when the peer has closed the stream or it failed.
    void serve(int fd);
    // Lets time pass while nothing is connected.
    void idle();

private:
    void answerLines(int fd, std::string_view bytes);

    Simulator& simulator_;
    PeerSession session_;
    link::LineReader reader_;
    bool verbose_;
};

// Milliseconds of the steady clock, the simulated brick's time base.
std::chrono::milliseconds nowMilliseconds();

} // namespace stiromat::sim

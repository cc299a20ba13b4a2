// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

namespace stiromat::peer {

// What brick-sim serves on a stream, one stream at a time. The services
// find the streams and decide whose turn it is; reading, answering and
// stopping the outputs when a stream ends are the peer's. A peer that
// answers from a thread of its own, such as an emulated board, also names
// descriptors of its own to wait on, and may hold its client back while
// its far side is full.
class StreamPeer {
public:
    // How often idle() is called unless the peer asks for more.
    static constexpr std::chrono::milliseconds IdleStep{50};

    virtual ~StreamPeer() = default;

    // A stream begins on fd; nothing of an earlier one carries over.
    virtual void begin(int fd) = 0;
    // Bytes that came on the stream while it waited for its turn. False
    // when the stream failed; the outputs are then stopped.
    virtual bool receiveQueued(std::string_view bytes) = 0;
    // The stream is readable or hung up: reads and answers what is there.
    // False when it has ended or failed; the outputs are then stopped and
    // the caller closes it.
    virtual bool readable() = 0;
    // The caller gives the stream up: the outputs stop as when it ends.
    virtual void end() = 0;
    // When the last whole request line came, or else when the stream began.
    virtual std::chrono::milliseconds lastRequest() const = 0;
    // Time passes with nothing to read; the watchdog may act.
    virtual void idle() = 0;

    virtual std::chrono::milliseconds idleInterval() const { return IdleStep; }
    // Descriptors of the peer's own, waited on whether a stream is served
    // or not.
    virtual std::vector<int> ownWatched() const { return {}; }
    // One of them is readable. False when the stream failed on the way;
    // the outputs are then stopped and the caller closes it.
    virtual bool ownReadable(int /*fd*/) { return true; }
    // Whether the stream is to be read now: false while what was read
    // before still waits to go on.
    virtual bool wantsBytes() const { return true; }
};

} // namespace stiromat::peer

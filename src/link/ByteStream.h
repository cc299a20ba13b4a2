// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace stiromat::link {

// A byte stream to a brick: a serial line or a TCP connection. Every wait
// is bounded by a deadline, since the caller is the window's only thread.
// Framing and timing rules are the StreamConnection's.
class ByteStream {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    enum class Status { Done, Timeout, Closed };
    struct ReadResult {
        Status status = Status::Timeout;
        std::string bytes;
    };

    virtual ~ByteStream() = default;

    // Opens the stream; fails with a short reason, such as "Connection
    // refused", as a std::runtime_error.
    virtual void open(Deadline deadline) = 0;
    // Whether opening may restart the peer, as opening an Arduino's serial
    // port resets the board: it then answers only after its start-up.
    virtual bool opensRestartPeer() const { return false; }
    virtual void close() = 0;
    // Sends all bytes. What a write that timed out had not sent by its
    // deadline is dropped and never reaches the peer; a stream that can drop
    // it only by closing, as TCP, is then closed. A line may have been cut
    // short: the caller does not go on with this stream as if it had not.
    virtual Status write(std::string_view bytes, Deadline deadline) = 0;
    // Gives what has arrived, waiting until something does, the stream
    // drops or the deadline passes. Closed comes only once every byte that
    // arrived before the end has been given.
    virtual ReadResult read(Deadline deadline) = 0;
};

} // namespace stiromat::link

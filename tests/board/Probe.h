// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/Board.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace stiromat::board::test {

// Talks to the probe image on a step-wise board: it waits for the probe to
// come up, then sends commands and runs the board in small steps until the
// answer is in or a generous emulated time has passed.
class Probe {
public:
    static constexpr std::chrono::microseconds Step{100};

    explicit Probe(Board& board) : board_(board) { bootReply_ = await(1); }

    // What the probe said when it came up: "P".
    const std::string& bootReply() const { return bootReply_; }

    std::string ask(const std::string& request, std::size_t replyBytes) {
        board_.writeSerial(request);
        return await(replyBytes);
    }

    std::string await(std::size_t bytes,
                      std::chrono::nanoseconds patience = std::chrono::milliseconds(200)) {
        std::string reply;
        const auto until = board_.time() + patience;
        while (reply.size() < bytes && board_.time() < until) {
            board_.runUntil(board_.time() + Step);
            reply += board_.readSerial();
        }
        return reply;
    }

    void poke(std::uint16_t address, std::uint8_t value) {
        ask(std::string{'W', static_cast<char>(address), static_cast<char>(value)}, 1);
    }

    std::uint8_t peek(std::uint16_t address) {
        const std::string reply = ask(std::string{'R', static_cast<char>(address)}, 1);
        return reply.empty() ? 0 : static_cast<std::uint8_t>(reply[0]);
    }

    void setBits(std::uint16_t address, std::uint8_t mask, bool on) {
        const std::uint8_t value = peek(address);
        poke(address, static_cast<std::uint8_t>(on ? value | mask : value & ~mask));
    }

    void run(std::chrono::nanoseconds time) { board_.runUntil(board_.time() + time); }

private:
    Board& board_;
    std::string bootReply_;
};

} // namespace stiromat::board::test

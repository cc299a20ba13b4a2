// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/PacedBoard.h"
#include "link/ByteStream.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace stiromat::test {

// The serial line of an emulated board, in the same process, as a stream
// the library opens: opening it resets the board, as opening an Uno's port
// does, and an unplugged board cannot be opened and reads as closed.
class BoardStream : public link::ByteStream {
public:
    explicit BoardStream(board::PacedBoard& board) : board_(board) {}

    void open(Deadline) override {
        if (!board_.running())
            throw std::runtime_error("No such device");
        board_.reset();
        open_ = true;
    }
    void close() override { open_ = false; }
    bool opensRestartPeer() const override { return true; }

    Status write(std::string_view bytes, Deadline deadline) override {
        while (!bytes.empty()) {
            if (!open_ || !board_.running())
                return Status::Closed;
            bytes.remove_prefix(board_.writeSerial(bytes));
            if (bytes.empty())
                break;
            if (std::chrono::steady_clock::now() >= deadline)
                return Status::Timeout;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Status::Done;
    }

    ReadResult read(Deadline deadline) override {
        while (true) {
            if (!open_ || !board_.running())
                return {Status::Closed, {}};
            std::string bytes = board_.readSerial();
            if (!bytes.empty())
                return {Status::Done, std::move(bytes)};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {Status::Timeout, {}};
            // Looked at again now and then, so that an unplugging is seen.
            pollfd ready{board_.readyFd(), POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(std::min<long>(left.count(), 20)));
        }
    }

private:
    board::PacedBoard& board_;
    bool open_ = false;
};

} // namespace stiromat::test

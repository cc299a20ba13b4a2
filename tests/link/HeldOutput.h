// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace stiromat::test {

// Holds back what is written to a serial line's terminal, as a board that
// has stopped reading does, and lets it go again. It opens the terminal
// before the library does, which then keeps it to itself.
class HeldOutput {
public:
    explicit HeldOutput(const std::string& device)
        : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + device);
    }
    ~HeldOutput() { ::close(fd_); }
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;

    void hold() { ::tcflow(fd_, TCOOFF); }
    void release() { ::tcflow(fd_, TCOON); }

private:
    int fd_;
};

} // namespace stiromat::test

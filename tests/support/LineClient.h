// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/LineBuffer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace stiromat::test {

// A bare protocol client on TCP, to see a peer's replies byte for byte:
// numbers each request as the library would and reads the reply line.
class LineClient {
public:
    // Connects to "HOST:PORT"; throws std::runtime_error when it cannot.
    explicit LineClient(const std::string& address);
    ~LineClient();
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    // Sends "<seq> <request>" and gives the next line back without its LF,
    // or nothing when none came within the time.
    std::optional<std::string> ask(const std::string& request, std::chrono::milliseconds within);
    int lastSequence() const { return sequence_; }

private:
    int fd_ = -1;
    int sequence_ = 0;
    LineBuffer replies_;
};

} // namespace stiromat::test

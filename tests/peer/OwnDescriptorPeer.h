// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/StreamPeer.h"

#include <chrono>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace stiromat::test {

// A peer with a descriptor of its own, as an emulated board has, that can
// hold its client back and fail on the way.
class OwnDescriptorPeer : public peer::StreamPeer {
public:
    OwnDescriptorPeer() { ::pipe2(own, O_CLOEXEC | O_NONBLOCK); }
    ~OwnDescriptorPeer() override {
        ::close(own[0]);
        ::close(own[1]);
    }
    OwnDescriptorPeer(const OwnDescriptorPeer&) = delete;
    OwnDescriptorPeer& operator=(const OwnDescriptorPeer&) = delete;

    void begin(int fd) override { stream = fd; }
    bool receiveQueued(std::string_view) override { return true; }
    bool readable() override { return true; }
    void end() override { stream = -1; }
    std::chrono::milliseconds lastRequest() const override { return {}; }
    void idle() override {}
    std::chrono::milliseconds idleInterval() const override {
        return std::chrono::milliseconds(10);
    }
    std::vector<int> ownWatched() const override { return {own[0]}; }
    bool ownReadable(int fd) override {
        ownReads.push_back(fd);
        if (!streamFine)
            end();
        return streamFine;
    }
    bool wantsBytes() const override { return wants; }

    int own[2] = {-1, -1};
    int stream = -1;
    bool wants = true;
    bool streamFine = true;
    std::vector<int> ownReads;
};

} // namespace stiromat::test

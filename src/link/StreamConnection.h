// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ByteStream.h"
#include "link/Connection.h"
#include "link/LinkTimings.h"
#include "protocol/ReplyParser.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace stiromat::link {

// A link to a brick over a byte stream: greets the peer, numbers the
// requests, matches replies to them, bounds every wait, and when the stream
// drops stands down and reopens it at a later operation, at most once per
// reopen interval. Reaching the bytes is the ByteStream's; port names and
// command-text checks are the library's.
class StreamConnection : public Connection {
public:
    StreamConnection(std::unique_ptr<ByteStream> stream, std::string portName,
                     LinkTimings timings = {});
    ~StreamConnection() override;

    // Opens and greets the peer, greeting again while a peer that opening
    // restarts may still be starting.
    void open() override;
    std::int32_t queryValue(std::int32_t item) override;
    void selectBrickKind(std::int16_t kind) override;
    std::int32_t sendCommand(std::int32_t first, std::int32_t second,
                             const std::string& commandText) override;

    bool isUp() const { return up_; }

private:
    using Clock = std::chrono::steady_clock;

    // Opens the stream and greets; a patient greeting waits out a
    // restarting peer.
    void bringUp(bool patient);
    void openStream();
    void greet(Clock::time_point patientUntil);
    void ensureUp();
    void goDown();
    std::int32_t exchange(std::string_view verb, const std::string& arguments);
    void dropEarlierLines();
    std::int32_t awaitReply(std::uint16_t seq, Clock::time_point deadline);

    std::unique_ptr<ByteStream> stream_;
    std::string portName_;
    LinkTimings timings_;
    protocol::ReplyParser parser_;
    std::uint16_t seq_ = 0;
    bool up_ = false;
    bool silent_ = false;
    Clock::time_point lastTry_{};
    // Why the last opening failed; empty once one succeeds.
    std::string openFailure_;
};

} // namespace stiromat::link

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"
#include "link/ByteStream.h"
#include "link/Connection.h"
#include "link/FirmataAnnouncement.h"
#include "link/LinkTimings.h"
#include "link/ReopenPolicy.h"
#include "protocol/ReplyParser.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace stiromat::link {

// A link to a brick over a byte stream: greets the peer, numbers the
// requests, matches replies to them, bounds every wait, and when the stream
// drops or stops taking bytes stands down and reopens it at a later
// operation, as the ReopenPolicy allows. Before the stream closes for good
// it tells the brick to stop every output, since not every peer stops by
// itself. Reaching the bytes is the ByteStream's; port names and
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
    // What keeps a greeting from succeeding means for the opening.
    Failure greetingFailure(const Failure& failure) const;
    void ensureUp();
    // Closes the stream; `cause` says why the link is down until it is up.
    void goDown(std::string cause = {});
    // Tells the brick to stop every output, within the closing bound.
    void stopOutputs();
    std::int32_t exchange(std::string_view verb, const std::string& arguments,
                          std::chrono::milliseconds wait);
    // The wait for an ordinary request's reply.
    std::chrono::milliseconds replyWait() const;
    void dropEarlierLines();
    std::int32_t awaitReply(std::uint16_t seq, Clock::time_point deadline);
    // Takes what the peer sent: its replies, and while greeting, whether it
    // speaks Firmata instead.
    void received(std::string_view bytes);

    std::unique_ptr<ByteStream> stream_;
    std::string portName_;
    // The port name to use instead for a board that speaks Firmata; empty
    // where there is none.
    std::string firmataPort_;
    LinkTimings timings_;
    ReopenPolicy reopen_;
    protocol::ReplyParser parser_;
    FirmataAnnouncement firmata_;
    bool greeting_ = false;
    std::uint16_t seq_ = 0;
    bool up_ = false;
    bool silent_ = false;
};

} // namespace stiromat::link

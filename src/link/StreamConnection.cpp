// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/StreamConnection.h"

#include "link/LinkFailure.h"
#include "link/PortName.h"
#include "protocol/RequestLine.h"

#include <utility>

namespace stiromat::link {

namespace {

constexpr std::int32_t ProtocolVersion = 1;
// Every output stopped, as the game stops them at a run's finish: the
// motors braked, the lamp off.
constexpr const char* StopEverything = "2 0 out 1,7";

} // namespace

StreamConnection::StreamConnection(std::unique_ptr<ByteStream> stream, std::string portName,
                                   LinkTimings timings)
    : stream_(std::move(stream)), portName_(std::move(portName)), timings_(timings),
      reopen_(timings.reopen) {
    if (const auto name = PortName::parse(portName_); name && name->kind == PortName::Kind::Serial)
        firmataPort_ = firmataPortName(*name);
}

StreamConnection::~StreamConnection() {
    stopOutputs();
    stream_->close();
}

void StreamConnection::open() {
    bringUp(stream_->opensRestartPeer());
}

void StreamConnection::bringUp(bool patient) {
    const auto started = reopen_.beginTry();
    try {
        openStream();
        greet(patient ? started + timings_.peerStart : started);
    } catch (const Failure& failure) {
        goDown(failure.description());
        throw;
    }
    reopen_.cameUp();
}

void StreamConnection::openStream() {
    parser_.reset();
    firmata_.newStream();
    seq_ = 0;
    silent_ = false;
    openOrFail(*stream_, portName_, Clock::now() + timings_.open);
    up_ = true;
}

void StreamConnection::greet(Clock::time_point patientUntil) {
    std::int32_t version = 0;
    greeting_ = true;
    try {
        while (true) {
            try {
                version = exchange("hello", std::to_string(ProtocolVersion), replyWait());
                break;
            } catch (const Failure& failure) {
                // A board starting behind its bootloader is silent, or
                // answers what the bootloader makes of the greeting. One
                // that said it speaks Firmata will not answer at all.
                const bool starting = failure.code() == LinkError::NotResponding ||
                                      failure.code() == LinkError::BadReply;
                if (!starting || !up_ || firmata_.heard() || Clock::now() >= patientUntil)
                    throw;
                // Greeted anew, as the first request of this opening.
                seq_ = 0;
                silent_ = false;
            }
        }
    } catch (const Failure& failure) {
        greeting_ = false;
        throw greetingFailure(failure);
    }
    greeting_ = false;
    firmata_.forget();
    if (version != ProtocolVersion)
        throw linkFailure(LinkError::BadVersion,
                          "Unsupported protocol version " + std::to_string(version));
}

Failure StreamConnection::greetingFailure(const Failure& failure) const {
    if (failure.code() == LinkError::LinkLost)
        return cannotOpen(portName_, "the peer closed the link");
    // Whatever keeps the greeting from succeeding, short of silence, means
    // this peer cannot be talked to.
    const bool silent = failure.code() == LinkError::NotResponding;
    if (firmata_.heard() && !firmataPort_.empty())
        return linkFailure(
            silent ? LinkError::NotResponding : LinkError::BadVersion,
            std::string(silent ? "Brick not responding" : "Unsupported protocol version") +
                ": the board speaks Firmata; use " + firmataPort_);
    if (silent)
        return failure;
    if (failure.code() == LinkError::BadReply)
        return linkFailure(LinkError::BadVersion,
                           "Unsupported protocol version: bad reply to hello");
    return linkFailure(LinkError::BadVersion,
                       "Unsupported protocol version: " + failure.description());
}

void StreamConnection::ensureUp() {
    if (up_)
        return;
    // A reopen while a run goes on must not hold the tick for a starting
    // peer's sake: it greets once, and the next try comes a second later.
    reopen_.reopen([this] { bringUp(false); });
}

void StreamConnection::goDown(std::string cause) {
    stream_->close();
    up_ = false;
    parser_.reset();
    reopen_.wentDown(std::move(cause));
}

void StreamConnection::stopOutputs() {
    if (!up_)
        return;
    try {
        exchange("cmd", StopEverything, silent_ ? timings_.fastFail : timings_.closing);
    } catch (const Failure&) {
        // The link closes all the same, and a brick with a watchdog stops
        // by itself once its stream has ended.
    }
}

std::int32_t StreamConnection::queryValue(std::int32_t item) {
    return exchange("value", std::to_string(item), replyWait());
}

void StreamConnection::selectBrickKind(std::int16_t kind) {
    exchange("kind", std::to_string(kind), replyWait());
}

std::int32_t StreamConnection::sendCommand(std::int32_t first, std::int32_t second,
                                           const std::string& commandText) {
    return exchange("cmd", std::to_string(first) + " " + std::to_string(second) + " " + commandText,
                    replyWait());
}

std::chrono::milliseconds StreamConnection::replyWait() const {
    return silent_ ? timings_.fastFail : timings_.reply;
}

std::int32_t StreamConnection::exchange(std::string_view verb, const std::string& arguments,
                                        std::chrono::milliseconds wait) {
    ensureUp();
    const std::uint16_t seq = protocol::nextSeq(seq_);
    const std::string line = protocol::requestLine(seq, verb, arguments);
    // A peer drops a line longer than the limit, so sending one would only
    // earn a timeout.
    if (line.size() > protocol::LineReader::MaxLineLength + 1)
        throw linkFailure(LinkError::InvalidCommand, "Invalid command text: too long");
    seq_ = seq;
    dropEarlierLines();

    const auto deadline = Clock::now() + wait;
    switch (stream_->write(line, deadline)) {
    case ByteStream::Status::Done:
        break;
    case ByteStream::Status::Timeout:
        // The stream dropped what it could not send, perhaps in mid-line:
        // nothing more goes on it, and a later operation opens it afresh.
        goDown("the brick stopped reading");
        throw notResponding();
    case ByteStream::Status::Closed:
        goDown();
        throw linkLost();
    }
    return awaitReply(seq, deadline);
}

void StreamConnection::dropEarlierLines() {
    // Whatever arrived before this request cannot be its answer: late
    // replies and junk from earlier must not fail it. One look without
    // waiting takes what has come in so far.
    const ByteStream::ReadResult early = stream_->read(Clock::now());
    if (early.status == ByteStream::Status::Closed) {
        goDown();
        throw linkLost();
    }
    if (early.status == ByteStream::Status::Done)
        received(early.bytes);
    parser_.dropReplies();
}

std::int32_t StreamConnection::awaitReply(std::uint16_t seq, Clock::time_point deadline) {
    while (true) {
        while (auto reply = parser_.next()) {
            silent_ = false;
            if (reply->kind == protocol::Reply::Kind::Bad)
                throw linkFailure(LinkError::BadReply, "Bad reply from brick");
            // A reply to an earlier request that timed out.
            if (reply->seq != seq)
                continue;
            if (reply->kind == protocol::Reply::Kind::Err)
                throw linkFailure(reply->number, reply->description);
            return reply->number;
        }
        // A peer that keeps sending without ever answering must not hold
        // the caller past the deadline either.
        if (Clock::now() >= deadline) {
            silent_ = true;
            throw notResponding();
        }
        ByteStream::ReadResult result = stream_->read(deadline);
        switch (result.status) {
        case ByteStream::Status::Done:
            received(result.bytes);
            break;
        case ByteStream::Status::Timeout:
            break;
        case ByteStream::Status::Closed:
            goDown();
            throw linkLost();
        }
    }
}

void StreamConnection::received(std::string_view bytes) {
    parser_.feed(bytes);
    if (greeting_)
        firmata_.listen(bytes);
}

} // namespace stiromat::link

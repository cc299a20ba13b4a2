// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/StreamConnection.h"

#include "link/LinkFailure.h"
#include "protocol/RequestLine.h"

#include <stdexcept>
#include <utility>

namespace stiromat::link {

namespace {
constexpr std::int32_t ProtocolVersion = 1;
} // namespace

StreamConnection::StreamConnection(std::unique_ptr<ByteStream> stream, std::string portName,
                                   LinkTimings timings)
    : stream_(std::move(stream)), portName_(std::move(portName)), timings_(timings) {}

StreamConnection::~StreamConnection() {
    stream_->close();
}

void StreamConnection::open() {
    bringUp(stream_->opensRestartPeer());
}

void StreamConnection::bringUp(bool patient) {
    lastTry_ = Clock::now();
    try {
        openStream();
        greet(patient ? lastTry_ + timings_.peerStart : lastTry_);
    } catch (const Failure& failure) {
        // Kept to say why the link is down until an opening succeeds.
        openFailure_ = failure.description();
        goDown();
        throw;
    }
    openFailure_.clear();
}

void StreamConnection::openStream() {
    parser_.reset();
    seq_ = 0;
    silent_ = false;
    try {
        stream_->open(Clock::now() + timings_.open);
    } catch (const std::runtime_error& failed) {
        stream_->close();
        throw cannotOpen(portName_, failed.what());
    }
    up_ = true;
}

void StreamConnection::greet(Clock::time_point patientUntil) {
    std::int32_t version = 0;
    try {
        while (true) {
            try {
                version = exchange("hello", std::to_string(ProtocolVersion));
                break;
            } catch (const Failure& failure) {
                // A board starting behind its bootloader is silent, or
                // answers what the bootloader makes of the greeting.
                const bool starting = failure.code() == LinkError::NotResponding ||
                                      failure.code() == LinkError::BadReply;
                if (!starting || Clock::now() >= patientUntil)
                    throw;
                // Greeted anew, as the first request of this opening.
                seq_ = 0;
                silent_ = false;
            }
        }
    } catch (const Failure& failure) {
        // Whatever keeps the greeting from succeeding, short of silence,
        // means this peer cannot be talked to.
        if (failure.code() == LinkError::NotResponding)
            throw;
        if (failure.code() == LinkError::LinkLost)
            throw cannotOpen(portName_, "the peer closed the link");
        if (failure.code() == LinkError::BadReply)
            throw linkFailure(LinkError::BadVersion,
                              "Unsupported protocol version: bad reply to hello");
        throw linkFailure(LinkError::BadVersion,
                          "Unsupported protocol version: " + failure.description());
    }
    if (version != ProtocolVersion)
        throw linkFailure(LinkError::BadVersion,
                          "Unsupported protocol version " + std::to_string(version));
}

void StreamConnection::ensureUp() {
    if (up_)
        return;
    if (Clock::now() - lastTry_ < timings_.reopen)
        throw linkLost(openFailure_);
    // A reopen while a run goes on must not hold the tick for a starting
    // peer's sake: it greets once, and the next try comes a second later.
    try {
        bringUp(false);
    } catch (const Failure& failure) {
        throw linkLost(failure.description());
    }
}

void StreamConnection::goDown() {
    stream_->close();
    up_ = false;
    parser_.reset();
}

std::int32_t StreamConnection::queryValue(std::int32_t item) {
    return exchange("value", std::to_string(item));
}

void StreamConnection::selectBrickKind(std::int16_t kind) {
    exchange("kind", std::to_string(kind));
}

std::int32_t StreamConnection::sendCommand(std::int32_t first, std::int32_t second,
                                           const std::string& commandText) {
    return exchange("cmd",
                    std::to_string(first) + " " + std::to_string(second) + " " + commandText);
}

std::int32_t StreamConnection::exchange(std::string_view verb, const std::string& arguments) {
    ensureUp();
    const std::uint16_t seq = protocol::nextSeq(seq_);
    const std::string line = protocol::requestLine(seq, verb, arguments);
    // A peer drops a line longer than the limit, so sending one would only
    // earn a timeout.
    if (line.size() > protocol::LineReader::MaxLineLength + 1)
        throw linkFailure(LinkError::InvalidCommand, "Invalid command text: too long");
    seq_ = seq;
    dropEarlierLines();

    const auto deadline = Clock::now() + (silent_ ? timings_.fastFail : timings_.reply);
    switch (stream_->write(line, deadline)) {
    case ByteStream::Status::Done:
        break;
    case ByteStream::Status::Timeout:
        silent_ = true;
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
        parser_.feed(early.bytes);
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
            parser_.feed(result.bytes);
            break;
        case ByteStream::Status::Timeout:
            break;
        case ByteStream::Status::Closed:
            goDown();
            throw linkLost();
        }
    }
}

} // namespace stiromat::link

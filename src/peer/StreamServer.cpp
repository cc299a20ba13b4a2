// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/StreamServer.h"

#include "peer/LoggableLine.h"
#include "peer/StreamIo.h"

#include <iostream>
#include <string>
#include <vector>

namespace stiromat::peer {

// Bytes come in through readable or receiveQueued, and both lead to answerLines, which writes each
// reply before it takes the next line. When reading or writing fails, end stops the outputs and
// forgets the descriptor without closing it. begin has to come first, since it sets the descriptor
// and clears what the last stream left in the reader.
StreamServer::StreamServer(sim::Simulator& simulator, bool verbose, Clock clock)
    : simulator_(simulator), session_(simulator), verbose_(verbose), clock_(std::move(clock)) {}

void StreamServer::begin(int fd) {
    fd_ = fd;
    reader_.reset();
    lastRequest_.began(clock_());
}

bool StreamServer::receiveQueued(std::string_view bytes) {
    if (answerLines(bytes))
        return true;
    end();
    return false;
}

bool StreamServer::readable() {
    std::string bytes;
    switch (readAvailable(fd_, bytes)) {
    case ReadStatus::Nothing:
        return true;
    case ReadStatus::Ended:
        end();
        return false;
    case ReadStatus::Data:
        break;
    }
    return receiveQueued(bytes);
}

bool StreamServer::answerLines(std::string_view bytes) {
    std::vector<protocol::LineReader::Line> lines;
    reader_.feed(bytes, lines);
    for (const auto& line : lines) {
        if (verbose_)
            std::cerr << "brick-sim: " << loggable(line) << std::endl;
        // Read anew for each line, since writing the reply before it may have waited for the peer.
        const auto now = clock_();
        lastRequest_.heard(line, now);
        const std::string reply =
            line.overlong ? PeerSession::overlongNotice() : session_.answer(line.text, now);
        // A '#' line has an empty reply, for which writeAll returns true without writing.
        if (!writeAll(fd_, reply, WriteLimit))
            return false;
    }
    return true;
}

void StreamServer::end() {
    simulator_.stopAll();
    reader_.reset();
    fd_ = -1;
}

void StreamServer::idle() {
    simulator_.advanceTo(clock_());
}

} // namespace stiromat::peer

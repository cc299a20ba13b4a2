/*
 * Runs the request and reply loop of one connection: serve waits for bytes, and answerLines cuts
 * them into lines, gets each reply from the session and writes it back before taking the next
 * line. The simulator follows the clock whenever a wait passes without input. While nothing is
 * connected no such wait runs, so the caller has to keep calling idle instead.
 */
#include "sim/brick-sim/StreamServer.h"

#include <cerrno>
#include <iostream>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stiromat::sim {

namespace {

// Writes everything unless the stream has gone; a peer that stops reading
// only holds this one client up.
bool writeAll(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so the rest is offered again until none is left; an
    // interrupted call is simply repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A request as the log shows it: bytes that could steer a terminal are
// masked, since the peer is whoever connected.
std::string loggable(const link::LineReader::Line& line) {
    if (line.overlong)
        return "(overlong line)";
    std::string text = line.text;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return text;
}

} // namespace

StreamServer::StreamServer(Simulator& simulator, bool verbose)
    : simulator_(simulator), session_(simulator), verbose_(verbose) {}

void StreamServer::serve(int fd) {
    // A half line left by the previous client must not run into this one's first request.
    reader_.reset();
    std::vector<char> buffer(4096);
    while (true) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(IdleStep.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Waiting bytes go before a hang-up: when POLLIN and POLLHUP come together, the last
        // requests are still read and answered, and the loop ends on a later pass.
        if (ready <= 0 || (watched.revents & POLLIN) == 0) {
            simulator_.advanceTo(nowMilliseconds());
            if (ready < 0 || (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                break;
            continue;
        }
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A pseudo-terminal whose other side closed reads as an error (EIO).
        if (count <= 0)
            break;
        answerLines(fd, std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    // Every way out of the loop leads here, so a lost peer leaves no output running.
    simulator_.stopAll();
}

void StreamServer::answerLines(int fd, std::string_view bytes) {
    std::vector<link::LineReader::Line> lines;
    reader_.feed(bytes, lines);
    for (const auto& line : lines) {
        if (verbose_)
            std::cerr << "brick-sim: " << loggable(line) << std::endl;
        const std::string reply = line.overlong ? PeerSession::overlongNotice()
                                                : session_.answer(line.text, nowMilliseconds());
        // The remaining lines of this batch go unanswered, since their replies have nowhere to go.
        if (!writeAll(fd, reply))
            return;
    }
}

void StreamServer::idle() {
    std::this_thread::sleep_for(IdleStep);
    simulator_.advanceTo(nowMilliseconds());
}

std::chrono::milliseconds nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace stiromat::sim

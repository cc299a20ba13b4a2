// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/TcpService.h"

#include "peer/StreamIo.h"
#include "sim/SteadyClock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::peer {

namespace {
// Connections accepted at one wake-up, so that a flood of them cannot starve
// the session being served.
constexpr int AcceptBurst = 32;
} // namespace

TcpService::TcpService(Listener listener, StreamPeer& peer)
    : listener_(std::move(listener)), peer_(peer) {
    // A client that gives up between the wake-up and the accept must not
    // leave the loop waiting in accept.
    ::fcntl(listener_.fd, F_SETFL, ::fcntl(listener_.fd, F_GETFL) | O_NONBLOCK);
}

TcpService::~TcpService() {
    if (active_ >= 0)
        ::close(active_);
    for (const Waiting& waiting : waiting_)
        ::close(waiting.fd);
    ::close(listener_.fd);
}

std::vector<int> TcpService::watched() const {
    std::vector<int> fds = peer_.ownWatched();
    if (!acceptPaused_)
        fds.push_back(listener_.fd);
    if (active_ >= 0 && peer_.wantsBytes())
        fds.push_back(active_);
    for (const Waiting& waiting : waiting_)
        fds.push_back(waiting.fd);
    return fds;
}

void TcpService::readable(int fd) {
    const std::vector<int> own = peer_.ownWatched();
    if (std::find(own.begin(), own.end(), fd) != own.end()) {
        if (!peer_.ownReadable(fd) && active_ >= 0)
            closeActive();
    } else if (fd == listener_.fd) {
        accept();
    } else if (fd == active_) {
        if (!peer_.readable())
            closeActive();
    } else {
        const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                        [fd](const Waiting& w) { return w.fd == fd; });
        if (found != waiting_.end() && !readWaiting(*found))
            dropWaiting(static_cast<std::size_t>(found - waiting_.begin()));
    }
    if (active_ < 0)
        promote();
}

void TcpService::accept() {
    for (int i = 0; i < AcceptBurst; ++i) {
        const int client = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            // Out of descriptors or buffers the waiting connection stays,
            // and the listener stays readable: watching it would spin until
            // the next idle step.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                acceptPaused_ = true;
            return;
        }
        admit(client);
    }
}

void TcpService::admit(int client) {
    // Replies are single short lines; waiting to fill a packet only adds
    // to every round trip.
    const int yes = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (active_ < 0) {
        active_ = client;
        peer_.begin(client);
        return;
    }
    if (waiting_.size() >= MaxWaiting) {
        // Make room by the oldest connection that has not asked for
        // anything; when every one has, the newcomer waits for nothing.
        const auto silent = std::find_if(waiting_.begin(), waiting_.end(),
                                         [](const Waiting& w) { return w.queuedAt.count() < 0; });
        if (silent == waiting_.end()) {
            ::close(client);
            return;
        }
        dropWaiting(static_cast<std::size_t>(silent - waiting_.begin()));
    }
    waiting_.push_back({client, sim::steadyMilliseconds(), std::chrono::milliseconds(-1), {}});
}

bool TcpService::readWaiting(Waiting& waiting) {
    const std::size_t had = waiting.bytes.size();
    const std::size_t room = MaxWaitingBytes - std::min(had, MaxWaitingBytes);
    // A connection that fills its share without ending a line is not
    // speaking the protocol.
    if (room == 0)
        return false;
    const ReadStatus status = readAvailable(waiting.fd, waiting.bytes, room);
    if (status == ReadStatus::Ended)
        return false;
    if (waiting.bytes.find('\n', had) != std::string::npos) {
        waiting.since = sim::steadyMilliseconds();
        if (waiting.queuedAt.count() < 0)
            waiting.queuedAt = waiting.since;
        // Of the lines that came while it waited, the last is kept with
        // whatever follows it; earlier ones have long been given up.
        const auto last = waiting.bytes.rfind('\n');
        const auto previous = last == 0 ? std::string::npos : waiting.bytes.rfind('\n', last - 1);
        if (previous != std::string::npos)
            waiting.bytes.erase(0, previous + 1);
    }
    return true;
}

void TcpService::dropWaiting(std::size_t index) {
    ::close(waiting_[index].fd);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TcpService::closeActive() {
    ::close(active_);
    active_ = -1;
}

bool TcpService::promote() {
    std::size_t first = waiting_.size();
    for (std::size_t i = 0; i < waiting_.size(); ++i)
        if (waiting_[i].queuedAt.count() >= 0 &&
            (first == waiting_.size() || waiting_[i].queuedAt < waiting_[first].queuedAt))
            first = i;
    if (first == waiting_.size())
        return false;
    const Waiting next = std::move(waiting_[first]);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(first));
    active_ = next.fd;
    peer_.begin(active_);
    if (!peer_.receiveQueued(next.bytes))
        closeActive();
    return true;
}

void TcpService::idle() {
    acceptPaused_ = false;
    const auto now = sim::steadyMilliseconds();
    // A session that completes no request gives way: a client gone silent
    // without closing, its host gone or its cable pulled, or one that
    // trickles bytes without ending a line, would otherwise hold the brick.
    const bool quiet = active_ >= 0 && now - peer_.lastRequest() > GiveWayAfter;
    const bool someoneQueued = std::any_of(
        waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.queuedAt.count() >= 0; });
    // While the peer holds the stream back it is not watched, and only this
    // look finds that its client has gone.
    const bool gone = active_ >= 0 && !peer_.wantsBytes() && hungUp(active_);
    if ((quiet && someoneQueued) || gone) {
        peer_.end();
        closeActive();
    }
    if (active_ < 0)
        promote();
    for (std::size_t i = waiting_.size(); i-- > 0;) {
        const Waiting& waiting = waiting_[i];
        if (now - waiting.since > (waiting.queuedAt.count() < 0 ? SilentGrace : QueuedGrace))
            dropWaiting(i);
    }
    peer_.idle();
}

} // namespace stiromat::peer

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/PageServer.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace stiromat::scoreboard {

namespace {

std::size_t mostConnections(std::size_t most) {
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY)
        return most;
    return std::min<std::size_t>(most, descriptors.rlim_cur / 2);
}

// Whether the process could open one more descriptor now.
bool descriptorFree(qintptr any) {
    const int probe = ::fcntl(static_cast<int>(any), F_DUPFD_CLOEXEC, 0);
    if (probe < 0)
        return false;
    ::close(probe);
    return true;
}

} // namespace

PageServer::PageServer(const ConnectionLimits& limits, QObject* parent)
    : QTcpServer(parent), limits_(limits),
      most_(std::max<std::size_t>(1, mostConnections(limits.most))) {
    using namespace std::chrono_literals;
    // Often enough that a connection lives at most a quarter beyond its
    // time, and that descriptors taken by others are noticed within a second.
    overdue_.setInterval(std::clamp(std::min(limits_.request, limits_.idle) / 4,
                                    std::chrono::milliseconds(10), std::chrono::milliseconds(1s)));
    connect(&overdue_, &QTimer::timeout, this, &PageServer::closeOverdue);
    overdue_.start();
    retry_.setInterval(RetryAccept);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &PageServer::retryAccepting);
    connect(this, &QTcpServer::acceptError, this, &PageServer::acceptFailed);
}

std::size_t PageServer::connections() {
    forgetClosed();
    return sockets_.size();
}

void PageServer::keepLive(const QHostAddress& peer, quint16 port) {
    for (const QPointer<PageSocket>& socket : sockets_)
        if (socket && socket->peerPort() == port && socket->peerAddress() == peer)
            socket->goLive();
}

void PageServer::incomingConnection(qintptr descriptor) {
    forgetClosed();
    if (sockets_.size() >= most_ && !letGoOfOldest()) {
        turnAway(descriptor);
        return;
    }
    auto* socket = new PageSocket(limits_, this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // That was the last descriptor: stop before Qt's server tries the next
    // accept, and make room as when an accept fails.
    if (!descriptorFree(descriptor))
        outOfDescriptors();
    sockets_.push_back(socket);
    addPendingConnection(socket);
}

void PageServer::forgetClosed() {
    std::erase_if(sockets_, [](const QPointer<PageSocket>& socket) {
        return !socket || socket->state() == QAbstractSocket::UnconnectedState;
    });
}

bool PageServer::letGoOfOldest() {
    const auto oldest =
        std::find_if(sockets_.begin(), sockets_.end(), [](const QPointer<PageSocket>& socket) {
            return socket && socket->phase() != PageSocket::Phase::Live;
        });
    if (oldest == sockets_.end())
        return false;
    // Its end is the HTTP server's (or the WebSocket server's during a
    // handshake): each deletes a socket that went away.
    const QPointer<PageSocket> socket = *oldest;
    sockets_.erase(oldest);
    socket->abort();
    return true;
}

void PageServer::turnAway(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                  "Retry-After: 10\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void PageServer::closeOverdue() {
    const auto now = PageSocket::Clock::now();
    for (const QPointer<PageSocket>& socket : sockets_)
        if (socket && socket->overdue(now))
            socket->abort();
    forgetClosed();
    if (!paused_ && isListening() && !descriptorFree(socketDescriptor()))
        outOfDescriptors();
}

void PageServer::acceptFailed(QAbstractSocket::SocketError error) {
    // Qt has stopped accepting.
    if (error == QAbstractSocket::SocketResourceError) {
        outOfDescriptors();
        return;
    }
    pauseAccepting();
    paused_ = true;
    retry_.start();
}

void PageServer::outOfDescriptors() {
    // A phone may be waiting to be accepted: the connection that waited
    // longest makes room for it.
    pauseAccepting();
    paused_ = true;
    letGoOfOldest();
    retry_.start();
}

void PageServer::retryAccepting() {
    if (!descriptorFree(socketDescriptor())) {
        retry_.start();
        return;
    }
    paused_ = false;
    resumeAccepting();
}

} // namespace stiromat::scoreboard

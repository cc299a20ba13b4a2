// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/ConnectionLimits.h"
#include "scoreboard/PageSocket.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <deque>

namespace stiromat::scoreboard {

// The page's listening socket, holding its connections to their limits:
// at most most() at once; one that is overdue (its request not whole in
// time, or answered and idle too long) is closed; when all are taken, a new
// connection lets go of the oldest that is not a page's live board, and
// when every one is, the new one is turned away with 503. When the process
// runs out of descriptors, the oldest such connection gives its own up and
// accepting waits until one is free: Qt's server would otherwise try
// accept() again and again at a full core, or stop accepting for good. What
// the connections carry is Qt's HTTP server's.
class PageServer : public QTcpServer {
public:
    // Out of descriptors, whether one is free again is looked at this often.
    static constexpr std::chrono::milliseconds RetryAccept{200};

    explicit PageServer(const ConnectionLimits& limits, QObject* parent = nullptr);

    // The connections held now, live boards included.
    std::size_t connections();
    // The connection from this peer carries a page's live board from now on.
    void keepLive(const QHostAddress& peer, quint16 port);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void forgetClosed();
    bool letGoOfOldest();
    void turnAway(qintptr descriptor);
    void closeOverdue();
    void acceptFailed(QAbstractSocket::SocketError error);
    void outOfDescriptors();
    void retryAccepting();

    ConnectionLimits limits_;
    // The limit's most, or half of the descriptors the process may open
    // when that is fewer.
    std::size_t most_;
    // Oldest first.
    std::deque<QPointer<PageSocket>> sockets_;
    QTimer overdue_;
    QTimer retry_;
    bool paused_ = false;
};

} // namespace stiromat::scoreboard

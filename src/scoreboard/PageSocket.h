// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/ConnectionLimits.h"

#include <QTcpSocket>

#include <chrono>

namespace stiromat::scoreboard {

// One connection to the page, and how far it has come: asking (its request
// must be whole within the request time and no larger than the largest
// request), answered (it may ask again within the idle time), or a page's
// live board (kept open for as long as the page stays). It buffers at most
// the largest request: Qt's server keeps a request until its end. Reading
// the request and answering it are Qt's server's; closing a connection
// that is overdue is its PageServer's.
class PageSocket : public QTcpSocket {
public:
    using Clock = std::chrono::steady_clock;
    enum class Phase { Asking, Answered, Live };

    PageSocket(const ConnectionLimits& limits, QObject* parent);

    Phase phase() const { return phase_; }
    bool overdue(Clock::time_point now) const { return phase_ != Phase::Live && now >= deadline_; }
    // The connection now carries a page's live board.
    void goLive() { phase_ = Phase::Live; }

private:
    void received();
    void answered();

    ConnectionLimits limits_;
    Phase phase_ = Phase::Asking;
    Clock::time_point deadline_;
    qint64 requestBytes_ = 0;
};

} // namespace stiromat::scoreboard

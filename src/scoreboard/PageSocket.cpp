// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/PageSocket.h"

#include <QMetaObject>

namespace stiromat::scoreboard {

PageSocket::PageSocket(const ConnectionLimits& limits, QObject* parent)
    : QTcpSocket(parent), limits_(limits), deadline_(Clock::now() + limits.request) {
    setReadBufferSize(limits_.largestRequest);
    // Connected before Qt's server connects its own, so this sees each part
    // of a request before the server takes it. The server cuts every
    // connection of a socket it hands to its WebSocket server, these too.
    connect(this, &QIODevice::readyRead, this, &PageSocket::received);
    connect(this, &QIODevice::bytesWritten, this, &PageSocket::answered);
}

void PageSocket::received() {
    if (phase_ == Phase::Answered) {
        phase_ = Phase::Asking;
        deadline_ = Clock::now() + limits_.request;
    }
    // The server reads all there is into a transaction, which keeps it
    // buffered until the server ends it with a whole request: what is
    // available now is new, and what the transaction holds is all that came
    // since there was none.
    if (!isTransactionStarted())
        requestBytes_ = 0;
    requestBytes_ += bytesAvailable();
    // A full buffer is read no further, and neither would its end be seen:
    // the connection is closed, once the server is done with this part.
    if (requestBytes_ >= limits_.largestRequest)
        QMetaObject::invokeMethod(this, &QAbstractSocket::abort, Qt::QueuedConnection);
}

void PageSocket::answered() {
    if (phase_ == Phase::Live)
        return;
    phase_ = Phase::Answered;
    deadline_ = Clock::now() + limits_.idle;
}

} // namespace stiromat::scoreboard

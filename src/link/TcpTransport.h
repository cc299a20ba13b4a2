// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ByteStream.h"

#include <QHostAddress>
#include <QList>

#include <cstdint>
#include <memory>
#include <string>

class QTcpSocket;

namespace stiromat::link {

// A TCP connection to a brick's gateway, through Qt Network's blocking
// waits on the caller's thread. Nagle's delay is switched off, since every
// request is a short line that waits for its answer.
class TcpTransport : public ByteStream {
public:
    TcpTransport(std::string host, std::uint16_t port);
    ~TcpTransport() override;

    void open(Deadline deadline) override;
    void close() override;
    Status write(std::string_view bytes, Deadline deadline) override;
    ReadResult read(Deadline deadline) override;

private:
    bool connected() const;
    // Closes the connection, throwing away what it has not sent yet.
    void dropUnsent();
    const QList<QHostAddress>& addresses();

    std::string host_;
    std::uint16_t port_;
    QList<QHostAddress> addresses_;
    std::unique_ptr<QTcpSocket> socket_;
};

} // namespace stiromat::link

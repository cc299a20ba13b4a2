// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TcpTransport.h"

#include "link/DeviceIo.h"
#include "link/WaitTime.h"

#include <QHostAddress>
#include <QHostInfo>

#include <QTcpSocket>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <stdexcept>

namespace stiromat::link {

TcpTransport::TcpTransport(std::string host, std::uint16_t port)
    : host_(std::move(host)), port_(port) {}

TcpTransport::~TcpTransport() {
    close();
}

void TcpTransport::open(Deadline deadline) {
    close();
    std::string reason;
    for (const QHostAddress& address : addresses()) {
        socket_ = std::make_unique<QTcpSocket>();
        socket_->setReadBufferSize(ReadChunk);
        socket_->connectToHost(address, port_);
        if (socket_->waitForConnected(millisecondsUntil(deadline))) {
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return;
        }
        const bool timedOut = socket_->error() == QAbstractSocket::SocketTimeoutError;
        reason = timedOut ? "connection timed out" : socket_->errorString().toStdString();
        close();
    }
    // The name may point elsewhere by the next try.
    addresses_.clear();
    throw std::runtime_error(reason);
}

void TcpTransport::close() {
    if (!socket_)
        return;
    socket_->abort();
    socket_.reset();
}

void TcpTransport::dropUnsent() {
    // Bytes that the system holds for the peer are sent even after the
    // socket closes, unless it closes with a reset: no lingering.
#ifdef _WIN32
    using Descriptor = SOCKET;
#else
    using Descriptor = int;
#endif
    const linger reset{1, 0};
    ::setsockopt(static_cast<Descriptor>(socket_->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&reset), sizeof reset);
    close();
}

bool TcpTransport::connected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

const QList<QHostAddress>& TcpTransport::addresses() {
    if (!addresses_.isEmpty())
        return addresses_;
    const QString host = QString::fromStdString(host_);
    if (QHostAddress numeric; numeric.setAddress(host)) {
        addresses_ = {numeric};
        return addresses_;
    }
    // A name goes to the system's resolver, which does not keep to the open
    // deadline; its answer serves every reopen until a connection fails.
    // IPv4 first: a gateway or brick-sim on the loopback listens there.
    const QList<QHostAddress> found = QHostInfo::fromName(host).addresses();
    for (const QHostAddress& address : found)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses_.append(address);
    for (const QHostAddress& address : found)
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            addresses_.append(address);
    if (addresses_.isEmpty())
        throw std::runtime_error("host " + host_ + " not found");
    return addresses_;
}

ByteStream::Status TcpTransport::write(std::string_view bytes, Deadline deadline) {
    if (!connected())
        return Status::Closed;
    return writeAll(
        *socket_, bytes, deadline, [this] { return connected(); }, [this] { dropUnsent(); });
}

ByteStream::ReadResult TcpTransport::read(Deadline deadline) {
    if (!socket_)
        return {Status::Closed, {}};
    if (socket_->bytesAvailable() == 0) {
        if (!connected())
            return {Status::Closed, {}};
        if (!socket_->waitForReadyRead(millisecondsUntil(deadline)) &&
            socket_->bytesAvailable() == 0)
            return {connected() ? Status::Timeout : Status::Closed, {}};
    }
    return takeChunk(*socket_);
}

} // namespace stiromat::link

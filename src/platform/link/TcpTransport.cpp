/*
 * Carries a byte stream over a TCP socket, with blocking calls that each keep to a deadline. The
 * socket lives from open to close, while the resolved address outlasts it and serves later
 * openings. Failing to resolve or connect throws; after that, trouble is reported as Timeout while
 * the socket is still connected and as Closed once it is not.
 */
#include "platform/link/TcpTransport.h"

#include "platform/link/DeviceIo.h"
#include "platform/link/WaitTime.h"

#include <QHostAddress>
#include <QHostInfo>

#include <QTcpSocket>

#include <stdexcept>

namespace stiromat::link {

TcpTransport::TcpTransport(std::string host, std::uint16_t port)
    : host_(std::move(host)), port_(port) {}

TcpTransport::~TcpTransport() {
    close();
}

void TcpTransport::open(Deadline deadline) {
    close();
    socket_ = std::make_unique<QTcpSocket>();
    // Limits what Qt buffers for a slow reader; once it is full, TCP's own flow control holds the
    // sender back.
    socket_->setReadBufferSize(ReadChunk);
    // address may throw here, which leaves an unconnected socket behind: write and read then
    // report Closed, and the next open replaces it.
    socket_->connectToHost(address(), port_);
    if (!socket_->waitForConnected(millisecondsUntil(deadline))) {
        const bool timedOut = socket_->error() == QAbstractSocket::SocketTimeoutError;
        const std::string reason =
            timedOut ? std::string("connection timed out") : socket_->errorString().toStdString();
        close();
        throw std::runtime_error(reason);
    }
    // Turns off Nagle's algorithm, so a short request goes out at once instead of waiting to be
    // joined with more data.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void TcpTransport::close() {
    if (!socket_)
        return;
    // abort drops unsent bytes and returns at once, where a graceful close could linger.
    socket_->abort();
    socket_.reset();
}

bool TcpTransport::connected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

// A host written as a numeric address is parsed without a lookup. A failed lookup leaves address_
// null, so the next opening tries again.
QHostAddress TcpTransport::address() {
    if (!address_.isNull())
        return address_;
    const QString host = QString::fromStdString(host_);
    if (address_.setAddress(host))
        return address_;
    // A name is looked up once, by the system's resolver, which does not
    // keep to the open deadline; reopening after a dropped link then goes
    // straight to the address instead of waiting on the resolver each time.
    const QList<QHostAddress> found = QHostInfo::fromName(host).addresses();
    if (found.isEmpty())
        throw std::runtime_error("host " + host_ + " not found");
    // Only the first address found is kept; the others are not tried when it does not answer.
    address_ = found.front();
    return address_;
}

ByteStream::Status TcpTransport::write(std::string_view bytes, Deadline deadline) {
    if (!connected())
        return Status::Closed;
    return writeAll(*socket_, bytes, deadline, [this] { return connected(); });
}

ByteStream::ReadResult TcpTransport::read(Deadline deadline) {
    if (!socket_)
        return {Status::Closed, {}};
    // Data that arrived before the other side closed is still delivered; Closed is reported only
    // once the buffer is empty.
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

#include "platform/link/TcpTransport.h"

#include "platform/link/WaitTime.h"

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
    socket_->connectToHost(QString::fromStdString(host_), port_);
    if (!socket_->waitForConnected(millisecondsUntil(deadline))) {
        const bool timedOut = socket_->error() == QAbstractSocket::SocketTimeoutError;
        const std::string reason =
            timedOut ? std::string("connection timed out") : socket_->errorString().toStdString();
        close();
        throw std::runtime_error(reason);
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void TcpTransport::close() {
    if (!socket_)
        return;
    socket_->abort();
    socket_.reset();
}

bool TcpTransport::connected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

ByteStream::Status TcpTransport::write(std::string_view bytes, Deadline deadline) {
    if (!connected())
        return Status::Closed;
    if (socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return connected() ? Status::Timeout : Status::Closed;
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(millisecondsUntil(deadline)))
            return connected() ? Status::Timeout : Status::Closed;
    }
    return Status::Done;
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
    const QByteArray bytes = socket_->readAll();
    return {Status::Done, bytes.toStdString()};
}

} // namespace stiromat::link

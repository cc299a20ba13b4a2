/*
 * Carries a byte stream over a serial port, with blocking calls on a QSerialPort that exists only
 * between open and close. Writing and reading wait until a deadline and report Done, Timeout or
 * Closed, while a failed open throws with the port's own error text. After a failure, usable
 * decides whether the link is gone or was merely too slow.
 */
#include "platform/link/SerialTransport.h"

#include "platform/link/WaitTime.h"

#include <QSerialPort>

#include <stdexcept>

namespace stiromat::link {

SerialTransport::SerialTransport(std::string device, std::int32_t baud)
    : device_(std::move(device)), baud_(baud) {}

SerialTransport::~SerialTransport() {
    close();
}

// The deadline is left unnamed because nothing here waits on it. Opening again first closes the
// port held before.
void SerialTransport::open(Deadline) {
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(device_));
    const bool configured = port_->open(QIODevice::ReadWrite) && port_->setBaudRate(baud_) &&
                            port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) &&
                            port_->setStopBits(QSerialPort::OneStop) &&
                            port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        // The text is copied before close destroys the port it comes from.
        const std::string reason = port_->errorString().toStdString();
        close();
        throw std::runtime_error(reason);
    }
    // Whatever the line held before this opening belongs to no request.
    port_->clear();
}

void SerialTransport::close() {
    if (!port_)
        return;
    port_->close();
    port_.reset();
}

// A wait that times out also leaves an error on the port, so only ResourceError, which Qt reports
// when the device disappears, counts as a lost link.
bool SerialTransport::usable() const {
    return port_ && port_->isOpen() && port_->error() != QSerialPort::ResourceError;
}

ByteStream::Status SerialTransport::write(std::string_view bytes, Deadline deadline) {
    if (!usable())
        return Status::Closed;
    if (port_->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return usable() ? Status::Timeout : Status::Closed;
    // One wait may send only part of the buffer, hence the loop. The time left is worked out anew
    // each round, so all rounds together share the one deadline.
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(millisecondsUntil(deadline)))
            return usable() ? Status::Timeout : Status::Closed;
    }
    return Status::Done;
}

ByteStream::ReadResult SerialTransport::read(Deadline deadline) {
    if (!port_)
        return {Status::Closed, {}};
    // Bytes already received are handed out before the state of the port is looked at, so what
    // came in ahead of a failure is not lost.
    if (port_->bytesAvailable() == 0) {
        if (!usable())
            return {Status::Closed, {}};
        if (!port_->waitForReadyRead(millisecondsUntil(deadline)) && port_->bytesAvailable() == 0)
            return {usable() ? Status::Timeout : Status::Closed, {}};
    }
    const QByteArray bytes = port_->readAll();
    return {Status::Done, bytes.toStdString()};
}

} // namespace stiromat::link

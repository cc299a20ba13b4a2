// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SerialTransport.h"

#include "link/DeviceIo.h"
#include "link/WaitTime.h"

#include <QSerialPort>

#include <stdexcept>

#ifndef _WIN32
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace stiromat::link {

#ifndef _WIN32
namespace {

// An Arduino resets when its DTR line rises. Left up when the port closes,
// it does not rise at the next opening, so a reopen finds the board running
// instead of restarting it.
void clearHangUpOnClose(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0 && (settings.c_cflag & HUPCL) != 0) {
        settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        ::tcsetattr(fd, TCSANOW, &settings);
    }
}

} // namespace
#endif

SerialTransport::SerialTransport(std::string device, std::int32_t baud)
    : device_(std::move(device)), baud_(baud) {}

SerialTransport::~SerialTransport() {
    close();
}

void SerialTransport::open(Deadline) {
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(QString::fromStdString(device_));
    port_->setReadBufferSize(ReadChunk);
    const bool configured = port_->open(QIODevice::ReadWrite) && port_->setBaudRate(baud_) &&
                            port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) &&
                            port_->setStopBits(QSerialPort::OneStop) &&
                            port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        const std::string reason = port_->errorString().toStdString();
        close();
        throw std::runtime_error(reason);
    }
#ifndef _WIN32
    clearHangUpOnClose(static_cast<int>(port_->handle()));
#endif
    // Whatever the line held before this opening belongs to no request.
    port_->clear();
}

void SerialTransport::close() {
    if (!port_)
        return;
#ifndef _WIN32
    // Qt puts back the settings it found when it closes the port, hang-up
    // on close among them; a second descriptor keeps the device open past
    // that, so the setting can be taken back before the last close.
    const int keep = port_->isOpen() ? ::dup(static_cast<int>(port_->handle())) : -1;
#endif
    port_->close();
#ifndef _WIN32
    if (keep >= 0) {
        clearHangUpOnClose(keep);
        ::close(keep);
    }
#endif
    port_.reset();
}

bool SerialTransport::usable() const {
    return port_ && port_->isOpen() && port_->error() != QSerialPort::ResourceError;
}

ByteStream::Status SerialTransport::write(std::string_view bytes, Deadline deadline) {
    if (!usable())
        return Status::Closed;
    // Clearing takes back what the port and the driver still hold.
    return writeAll(
        *port_, bytes, deadline, [this] { return usable(); },
        [this] { port_->clear(QSerialPort::Output); });
}

ByteStream::ReadResult SerialTransport::read(Deadline deadline) {
    if (!port_)
        return {Status::Closed, {}};
    if (port_->bytesAvailable() == 0) {
        if (!usable())
            return {Status::Closed, {}};
        const Readiness readiness = waitReadable(deadline);
        if (readiness == Readiness::Nothing)
            return {Status::Timeout, {}};
        port_->waitForReadyRead(0);
        if (port_->bytesAvailable() == 0) {
            const bool gone = readiness == Readiness::HungUp || !usable();
            return {gone ? Status::Closed : Status::Timeout, {}};
        }
    }
    return takeChunk(*port_);
}

SerialTransport::Readiness SerialTransport::waitReadable(Deadline deadline) const {
#ifdef _WIN32
    return port_->waitForReadyRead(millisecondsUntil(deadline)) ? Readiness::Readable
                                                                : Readiness::Nothing;
#else
    // Qt's own wait does not report a hang-up, which a vanished adapter and
    // a pseudo-terminal whose master closed give: it would sit out the
    // deadline. Bytes that came before the hang-up are still taken first.
    pollfd watched{static_cast<int>(port_->handle()), POLLIN, 0};
    if (::poll(&watched, 1, millisecondsUntil(deadline)) <= 0)
        return Readiness::Nothing;
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ? Readiness::HungUp
                                                                   : Readiness::Readable;
#endif
}

} // namespace stiromat::link

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ByteStream.h"

#include <cstdint>
#include <memory>
#include <string>

class QSerialPort;

namespace stiromat::link {

// A serial line to a brick (8 data bits, no parity, 1 stop bit, no flow
// control), through Qt SerialPort's blocking waits on the caller's thread.
// A device that goes away, as a pulled USB adapter does, reads as closed.
class SerialTransport : public ByteStream {
public:
    SerialTransport(std::string device, std::int32_t baud);
    ~SerialTransport() override;

    void open(Deadline deadline) override;
    bool opensRestartPeer() const override { return true; }
    void close() override;
    Status write(std::string_view bytes, Deadline deadline) override;
    ReadResult read(Deadline deadline) override;

private:
    enum class Readiness { Nothing, Readable, HungUp };

    bool usable() const;
    Readiness waitReadable(Deadline deadline) const;

    std::string device_;
    std::int32_t baud_;
    std::unique_ptr<QSerialPort> port_;
};

} // namespace stiromat::link

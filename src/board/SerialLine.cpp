// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/SerialLine.h"

#include "board/BoundedQueue.h"
#include "board/Mega328p.h"

#include <algorithm>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_io.h>

namespace stiromat::board {

namespace {

avr_irq_t* uartIrq(avr_t* avr, std::uint32_t which) {
    return avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), static_cast<int>(which));
}

// UART0 among simavr's modules; its struct is simavr's public one.
avr_uart_t* findUart(avr_t* avr) {
    for (avr_io_t* io = avr->io_port; io; io = io->next)
        if (io->irq_ioctl_get == AVR_IOCTL_UART_GETIRQ('0'))
            return reinterpret_cast<avr_uart_t*>(io);
    return nullptr;
}

} // namespace

SerialLine::SerialLine(avr_t* avr)
    : avr_(avr), input_(uartIrq(avr, UART_IRQ_INPUT)), output_(uartIrq(avr, UART_IRQ_OUTPUT)),
      xonIrq_(uartIrq(avr, UART_IRQ_OUT_XON)), xoffIrq_(uartIrq(avr, UART_IRQ_OUT_XOFF)) {
    // No copy of the line on the console, and no sleeping in the host
    // while the firmware polls its receiver.
    std::uint32_t flags = 0;
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_register_notify(output_, &SerialLine::sent, this);
    avr_irq_register_notify(xonIrq_, &SerialLine::xon, this);
    avr_irq_register_notify(xoffIrq_, &SerialLine::xoff, this);
    uart_ = findUart(avr_);
    using namespace mega328p;
    for (std::uint16_t address : {Ucsr0A, Ucsr0B, Ucsr0C, Ubrr0L, Ubrr0H}) {
        avr_irq_t* irq = avr_iomem_getirq(avr_, address, nullptr, AVR_IOMEM_IRQ_ALL);
        avr_irq_register_notify(irq, &SerialLine::configured, this);
        settings_.push_back(irq);
    }
    retime();
}

SerialLine::~SerialLine() {
    avr_cycle_timer_cancel(avr_, &SerialLine::feed, this);
    avr_irq_unregister_notify(output_, &SerialLine::sent, this);
    avr_irq_unregister_notify(xonIrq_, &SerialLine::xon, this);
    avr_irq_unregister_notify(xoffIrq_, &SerialLine::xoff, this);
    for (avr_irq_t* irq : settings_)
        avr_irq_unregister_notify(irq, &SerialLine::configured, this);
}

std::size_t SerialLine::write(std::string_view bytes) {
    const std::size_t taken = std::min(bytes.size(), InputCapacity - pending_.size());
    pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + static_cast<long>(taken));
    schedule();
    return taken;
}

std::string SerialLine::read() {
    std::string bytes(sent_.begin(), sent_.end());
    sent_.clear();
    return bytes;
}

void SerialLine::afterReset() {
    feeding_ = false;
    held_ = false;
    retime();
    schedule();
}

void SerialLine::retime() {
    if (uart_)
        uart_->cycles_per_byte = frameCycles();
}

void SerialLine::configured(avr_irq_t*, std::uint32_t, void* param) {
    static_cast<SerialLine*>(param)->retime();
}

void SerialLine::schedule() {
    if (feeding_ || pending_.empty())
        return;
    feeding_ = true;
    // A byte written after a pause starts on the wire at once; one written
    // right behind another waits for it to finish.
    const std::uint64_t now = avr_->cycle;
    const std::uint64_t start = std::max(now + 1, nextFeed_);
    avr_cycle_timer_register(avr_, start - now, &SerialLine::feed, this);
}

std::uint64_t SerialLine::feed(avr_t* avr, std::uint64_t when, void* param) {
    auto* self = static_cast<SerialLine*>(param);
    const std::uint64_t frame = self->frameCycles();
    // Held while the firmware's receiver is off or simavr's buffer is full:
    // the byte waits on our side of the line instead of being lost.
    if (!self->pending_.empty() && !self->held_ &&
        (avr->data[mega328p::Ucsr0B] & mega328p::RxEn0)) {
        const auto byte = static_cast<unsigned char>(self->pending_.front());
        self->pending_.pop_front();
        self->nextFeed_ = when + frame;
        avr_raise_irq(self->input_, byte);
    }
    if (self->pending_.empty()) {
        self->feeding_ = false;
        return 0;
    }
    return when + frame;
}

void SerialLine::sent(avr_irq_t*, std::uint32_t value, void* param) {
    auto* self = static_cast<SerialLine*>(param);
    if (pushBounded(self->sent_, OutputCapacity, static_cast<char>(value & 0xff)))
        ++self->droppedOutput_;
}

void SerialLine::xon(avr_irq_t*, std::uint32_t, void* param) {
    static_cast<SerialLine*>(param)->held_ = false;
}

void SerialLine::xoff(avr_irq_t*, std::uint32_t, void* param) {
    static_cast<SerialLine*>(param)->held_ = true;
}

// The cycles one frame takes at the rate and format the firmware set up:
// a start bit, the data bits, the parity bit if any and the stop bits.
std::uint64_t SerialLine::frameCycles() const {
    using namespace mega328p;
    const std::uint8_t* data = avr_->data;
    const unsigned divisor = static_cast<unsigned>((data[Ubrr0H] & 0x0f) << 8 | data[Ubrr0L]) + 1;
    const unsigned cyclesPerBit = (data[Ucsr0A] & U2x0 ? 8u : 16u) * divisor;
    const unsigned size = ((data[Ucsr0C] >> 1) & 3u) | (data[Ucsr0B] & Ucsz02 ? 4u : 0u);
    const unsigned dataBits = size == 7 ? 9 : 5 + std::min(size, 3u);
    const unsigned bits =
        1 + dataBits + (data[Ucsr0C] & Upm01 ? 1 : 0) + (data[Ucsr0C] & Usbs0 ? 2 : 1);
    return std::uint64_t{bits} * cyclesPerBit;
}

} // namespace stiromat::board

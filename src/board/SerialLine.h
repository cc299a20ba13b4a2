// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct avr_t;
struct avr_irq_t;
struct avr_uart_t;

namespace stiromat::board {

// The far end of the chip's serial line (UART0): hands the firmware the
// bytes written to it one frame time apart, at whatever rate and frame the
// firmware set up, holding them while its receiver is off or simavr says
// XOFF, so that none is lost; and collects the bytes the firmware sends.
// It also keeps simavr's own byte time in step with that frame: simavr
// counts a parity bit in every frame and takes the rate only when UBRR is
// written, which is not when the Arduino core sets the doubled rate. Both
// queues are bounded: a write takes no more than fits, and when the sent
// bytes are not read, the oldest go. Running the chip is the Board's.
class SerialLine {
public:
    static constexpr std::size_t InputCapacity = 4096;
    static constexpr std::size_t OutputCapacity = 64 * 1024;

    explicit SerialLine(avr_t* avr);
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // How many of the bytes it took.
    std::size_t write(std::string_view bytes);
    std::string read();
    std::size_t backlog() const { return pending_.size(); }
    std::size_t unread() const { return sent_.size(); }
    std::uint64_t droppedOutput() const { return droppedOutput_; }
    // The firmware stopped: what was not handed over is lost, as on a
    // board that no longer reads its line.
    void discardInput() { pending_.clear(); }
    // The chip was reset, which clears every cycle timer and simavr's
    // settings of the line.
    void afterReset();

private:
    static std::uint64_t feed(avr_t* avr, std::uint64_t when, void* param);
    static void sent(avr_irq_t* irq, std::uint32_t value, void* param);
    static void xon(avr_irq_t* irq, std::uint32_t value, void* param);
    static void xoff(avr_irq_t* irq, std::uint32_t value, void* param);
    static void configured(avr_irq_t* irq, std::uint32_t value, void* param);

    void schedule();
    void retime();
    std::uint64_t frameCycles() const;

    avr_t* avr_;
    avr_irq_t* input_;
    avr_irq_t* output_;
    avr_irq_t* xonIrq_;
    avr_irq_t* xoffIrq_;
    avr_uart_t* uart_ = nullptr;
    std::vector<avr_irq_t*> settings_;
    std::deque<char> pending_;
    std::deque<char> sent_;
    std::uint64_t droppedOutput_ = 0;
    std::uint64_t nextFeed_ = 0;
    bool feeding_ = false;
    bool held_ = false;
};

} // namespace stiromat::board

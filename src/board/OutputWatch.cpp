// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/OutputWatch.h"

#include "BrickPins.h"
#include "board/BoundedQueue.h"
#include "board/Mega328p.h"

#include <algorithm>
#include <sim_avr.h>
#include <sim_io.h>

namespace stiromat::board {

namespace {

// Tracks what the brick's output pins do and queues each change with its emulated time. A write to
// a watched register leads through written to update, which works out the outputs afresh, and
// publish records how they differ from the last ones. The buzzer counts as sounding while its pin
// keeps switching: each edge turns it on and restarts a timer, and quiet turns it off once
// HoldCycles pass without another. The avr_t must outlive the object, whose destructor still
// unhooks from it.
constexpr std::uint64_t HoldCycles = mega328p::cyclesOf(
    std::chrono::duration_cast<std::chrono::nanoseconds>(OutputWatch::BuzzerHold));

sim::Output wheelOutput(bool enabled, bool forward, bool backward) {
    if (!enabled || forward == backward)
        return {};
    return {true, forward};
}

} // namespace

OutputWatch::OutputWatch(avr_t* avr)
    : avr_(avr), right_{PinDrive(BrickPins::RightEnable), PinDrive(BrickPins::RightForward),
                        PinDrive(BrickPins::RightBackward)},
      left_{PinDrive(BrickPins::LeftEnable), PinDrive(BrickPins::LeftForward),
            PinDrive(BrickPins::LeftBackward)},
      lamp_(BrickPins::Lamp), buzzer_(BrickPins::Buzzer) {
    std::vector<std::uint16_t> registers;
    for (const PinDrive* pin : {&right_.enable, &right_.forward, &right_.backward, &left_.enable,
                                &left_.forward, &left_.backward, &lamp_, &buzzer_})
        registers.insert(registers.end(), pin->registers().begin(), pin->registers().end());
    // unique removes only neighbours, so sorting comes first. Pins that share a register would
    // otherwise have update run several times for one write.
    std::sort(registers.begin(), registers.end());
    registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
    for (std::uint16_t address : registers) {
        avr_irq_t* irq = avr_iomem_getirq(avr_, address, nullptr, AVR_IOMEM_IRQ_ALL);
        avr_irq_register_notify(irq, &OutputWatch::written, this);
        watched_.push_back(irq);
    }
    update();
}

OutputWatch::~OutputWatch() {
    avr_cycle_timer_cancel(avr_, &OutputWatch::quiet, this);
    for (avr_irq_t* irq : watched_)
        avr_irq_unregister_notify(irq, &OutputWatch::written, this);
}

std::vector<BoardChange> OutputWatch::takeChanges() {
    std::vector<BoardChange> taken(changes_.begin(), changes_.end());
    changes_.clear();
    return taken;
}

// Rearms the timer for a buzzer still marked as sounding; if the reset dropped it, nothing else
// would end the sound without a new edge.
void OutputWatch::afterReset() {
    update();
    if (outputs_.buzzer)
        armQuiet();
}

void OutputWatch::written(avr_irq_t*, std::uint32_t, void* param) {
    static_cast<OutputWatch*>(param)->update();
}

void OutputWatch::update() {
    const std::uint8_t* data = avr_->data;
    // Starts from the last outputs so that the buzzer stays on between edges; a steady level here
    // never turns it off.
    BoardOutputs next = outputs_;
    next.outputs[0] = wheelOutput(right_.enable.high(data), right_.forward.high(data),
                                  right_.backward.high(data));
    next.outputs[1] =
        wheelOutput(left_.enable.high(data), left_.forward.high(data), left_.backward.high(data));
    next.outputs[2] = {lamp_.high(data), true};
    const bool level = buzzer_.high(data);
    if (level != buzzerLevel_) {
        buzzerLevel_ = level;
        lastBuzzerEdge_ = avr_->cycle;
        next.buzzer = true;
        armQuiet();
    }
    publish(next, avr_->cycle);
}

void OutputWatch::armQuiet() {
    const std::uint64_t due = lastBuzzerEdge_ + HoldCycles;
    // Registering again replaces the pending timer. When the hold has already run out, one cycle
    // is the shortest wait, and the subtraction cannot wrap below zero.
    avr_cycle_timer_register(avr_, due > avr_->cycle ? due - avr_->cycle : 1, &OutputWatch::quiet,
                             this);
}

std::uint64_t OutputWatch::quiet(avr_t*, std::uint64_t when, void* param) {
    auto* self = static_cast<OutputWatch*>(param);
    BoardOutputs next = self->outputs_;
    next.buzzer = false;
    self->publish(next, when);
    // Zero tells simavr not to repeat the timer; the next edge arms it again.
    return 0;
}

void OutputWatch::publish(const BoardOutputs& next, std::uint64_t cycle) {
    // Compared before outputs_ is overwritten, or no change would ever show.
    for (const BoardChange& change : changesBetween(outputs_, next, mega328p::timeOf(cycle)))
        pushBounded(changes_, ChangeCapacity, change);
    outputs_ = next;
}

} // namespace stiromat::board

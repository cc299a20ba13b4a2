// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Board.h"

#include "BrickPins.h"
#include "base/Words.h"
#include "board/CoreRun.h"
#include "board/Mega328p.h"
#include "board/OutputWatch.h"
#include "board/SerialLine.h"
#include "board/UnoPin.h"

#include <algorithm>
#include <avr_adc.h>
#include <avr_ioport.h>
#include <cstdlib>
#include <cstring>
#include <sim_avr.h>
#include <sim_io.h>

namespace stiromat::board {

namespace {

constexpr std::uint32_t SupplyMillivolts = 5000;

// simavr's default sleeps in the host for as long as the firmware sleeps;
// here the caller decides how emulated time relates to the wall clock.
void noSleep(avr_t*, avr_cycle_count_t) {}

std::size_t portIndex(char port) {
    return port == 'B' ? 0 : port == 'C' ? 1 : 2;
}

} // namespace

BoardError::BoardError(const char* text, std::vector<std::string> filled)
    : std::runtime_error(filledIn(text, filled)), words(text), values(std::move(filled)) {}

void Board::Terminate::operator()(avr_t* avr) const {
    avr_terminate(avr);
    std::free(avr);
}

Board::Board(const FirmwareImage& image, int simavrLogLevel) {
    avr_t* avr = avr_make_mcu_by_name("atmega328p");
    if (!avr)
        throw BoardError(STIROMAT_WORDS("Board", "simavr cannot make an ATmega328P"));
    if (avr_init(avr) != 0) {
        std::free(avr);
        throw BoardError(STIROMAT_WORDS("Board", "simavr cannot start an ATmega328P"));
    }
    avr_.reset(avr);
    avr_->log = static_cast<std::uint8_t>(std::clamp(simavrLogLevel, 0, 5)) & 0x0f;
    avr_->frequency = mega328p::Frequency;
    avr_->sleep = &noSleep;
    avr_->vcc = avr_->avcc = avr_->aref = SupplyMillivolts;
    const std::vector<std::uint8_t>& bytes = image.bytes();
    std::memcpy(avr_->flash, bytes.data(), bytes.size());
    // A jump past the program is a crash rather than a slide through
    // erased flash.
    avr_->codeend = static_cast<std::uint32_t>(bytes.size());
    if (const auto bootStart = image.bootStart()) {
        avr_->reset_pc = *bootStart;
        avr_->pc = *bootStart;
    }
    // simavr leaves its custom-init slot to its user; the reset hook finds
    // the board through it.
    avr_->custom.data = this;
    coreReset_ = avr_->reset;
    avr_->reset = &Board::chipReset;
    serial_ = std::make_unique<SerialLine>(avr);
    watch_ = std::make_unique<OutputWatch>(avr);
    applyInputs();
}

Board::~Board() {
    avr_cycle_timer_cancel(avr_.get(), &Board::settle, this);
}

void Board::runUntil(std::chrono::nanoseconds time) {
    if (!runCoreUntil(*avr_, mega328p::cyclesOf(time)))
        serial_->discardInput();
}

std::chrono::nanoseconds Board::time() const {
    return mega328p::timeOf(avr_->cycle);
}

FirmwareState Board::firmwareState() const {
    if (coreRuns(*avr_))
        return FirmwareState::Running;
    return avr_->state == cpu_Done ? FirmwareState::Halted : FirmwareState::Crashed;
}

void Board::reset() {
    serial_->discardInput();
    avr_reset(avr_.get());
    avr_->data[mega328p::Mcusr] |= mega328p::Extrf;
}

std::size_t Board::writeSerial(std::string_view bytes) {
    if (firmwareState() != FirmwareState::Running)
        return bytes.size();
    return serial_->write(bytes);
}

std::string Board::readSerial() {
    return serial_->read();
}
std::size_t Board::serialBacklog() const {
    return serial_->backlog();
}
std::size_t Board::serialUnread() const {
    return serial_->unread();
}
std::uint64_t Board::droppedSerialBytes() const {
    return serial_->droppedOutput();
}

BoardOutputs Board::outputs() const {
    return watch_->outputs();
}

void Board::setInputs(const BoardInputs& inputs) {
    if (inputs == inputs_)
        return;
    inputs_ = inputs;
    applyInputs();
}

PinLevel Board::pinLevel(unsigned char unoPinNumber) const {
    return PinDrive(unoPinNumber).level(avr_->data);
}

std::vector<BoardChange> Board::takeChanges() {
    return watch_->takeChanges();
}

void Board::applyInputs() {
    const auto percent = static_cast<std::uint32_t>(std::clamp(inputs_.lightPercent, 0, 100));
    avr_raise_irq(avr_io_getirq(avr_.get(), AVR_IOCTL_ADC_GETIRQ,
                                ADC_IRQ_ADC0 + BrickPins::LightSensorChannel),
                  percent * SupplyMillivolts / 100);
    setSwitch(BrickPins::FinishTouch, inputs_.finishPressed);
    setSwitch(BrickPins::SpareTouch, inputs_.sparePressed);
}

// A pressed switch ties its pin to ground, stronger than any pull-up. A
// released one leaves the pin to the chip: high when the firmware has the
// pull-up on, else as it was.
void Board::setSwitch(unsigned char pinNumber, bool pressed) {
    const UnoPin pin = unoPin(pinNumber);
    std::uint8_t& held = pressed_[portIndex(pin.port)];
    held = static_cast<std::uint8_t>(pressed ? held | pin.mask() : held & ~pin.mask());
    avr_ioport_external_t external{};
    external.name = static_cast<unsigned>(pin.port) & 0x7fu;
    external.mask = held & 0xffu;
    external.value = 0;
    avr_ioctl(avr_.get(), AVR_IOCTL_IOPORT_SET_EXTERNAL(pin.port), &external);
    avr_irq_t* irq = avr_io_getirq(avr_.get(), AVR_IOCTL_IOPORT_GETIRQ(pin.port), pin.bit);
    const std::uint8_t* data = avr_->data;
    const bool pulledUp =
        !(data[pin.ddrRegister()] & pin.mask()) && (data[pin.portRegister()] & pin.mask());
    if (pressed)
        avr_raise_irq(irq, 0);
    else if (pulledUp)
        avr_raise_irq(irq, 1);
}

void Board::chipReset(avr_t* avr) {
    auto* self = static_cast<Board*>(avr->custom.data);
    if (self->coreReset_)
        self->coreReset_(avr);
    // The peripherals reset after this hook; look at them one cycle on.
    avr_cycle_timer_register(avr, 1, &Board::settle, self);
}

std::uint64_t Board::settle(avr_t* avr, std::uint64_t, void* param) {
    auto* self = static_cast<Board*>(param);
    // The reset cleared the PIN registers, but simavr still knows each pin
    // at its old level and ignores a raise to that level: a pull-up turned
    // on again would leave its pin reading low.
    for (const char port : {'B', 'C', 'D'}) {
        const std::uint8_t level = avr->data[UnoPin{port, 0}.pinRegister()];
        for (int bit = 0; bit < 8; ++bit)
            avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(port), bit)->value = (level >> bit) & 1u;
    }
    self->serial_->afterReset();
    self->watch_->afterReset();
    self->applyInputs();
    return 0;
}

} // namespace stiromat::board

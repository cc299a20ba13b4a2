// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/PinDrive.h"

namespace stiromat::board {

namespace {

using namespace mega328p;

// Data addresses of one timer's registers; on timer 1 the compare entries are the low bytes of
// 16-bit pairs.
struct TimerRegisters {
    std::uint16_t controlA, controlB, compareA, compareB;
};

constexpr TimerRegisters Timers[3] = {
    {Tccr0A, Tccr0B, Ocr0A, Ocr0B},
    {Tccr1A, Tccr1B, Ocr1AL, Ocr1BL},
    {Tccr2A, Tccr2B, Ocr2A, Ocr2B},
};

// The high byte sits one address above the low one: 0x34 followed by 0x12 gives 0x1234.
std::uint16_t word(const std::uint8_t* data, std::uint16_t low) {
    return static_cast<std::uint16_t>(data[low] | data[low + 1] << 8);
}

std::uint16_t compareValue(const std::uint8_t* data, int timer, bool channelA) {
    const TimerRegisters& r = Timers[timer];
    const std::uint16_t address = channelA ? r.compareA : r.compareB;
    return timer == 1 ? word(data, address) : data[address];
}

// The TOP of the waveform generation mode, or none when the mode makes no
// PWM (normal, CTC, reserved).
std::optional<std::uint16_t> pwmTop(const std::uint8_t* data, int timer, unsigned mode) {
    // Timers 0 and 2 count to 0xff in modes 1 and 3, but to OCRnA in modes 5 and 7, where channel
    // A's compare value sets the period for channel B.
    if (timer != 1) {
        switch (mode) {
        case 1:
        case 3:
            return 0xff;
        case 5:
        case 7:
            return compareValue(data, timer, true);
        default:
            return std::nullopt;
        }
    }
    switch (mode) {
    case 1:
    case 5:
        return 0xff;
    case 2:
    case 6:
        return 0x1ff;
    case 3:
    case 7:
        return 0x3ff;
    case 8:
    case 10:
    case 14:
        return word(data, Icr1L);
    case 9:
    case 11:
    case 15:
        return compareValue(data, 1, true);
    default:
        return std::nullopt;
    }
}

// Compare mode 1 in a PWM mode toggles channel A when OCRnA (or, on
// timer 1, ICR1 in fast PWM) is TOP; otherwise the pin stays the port's.
bool togglesInPwm(int timer, unsigned mode, bool channelA) {
    if (!channelA)
        return false;
    if (timer == 1)
        return mode == 9 || mode == 11 || mode == 14 || mode == 15;
    return mode == 5 || mode == 7;
}

} // namespace

PinDrive::PinDrive(unsigned char unoPinNumber) : pin_(unoPin(unoPinNumber)) {
    // Pins wired to a compare output, as timer and channel: pin 3 is timer 2's B, pin 9 timer 1's
    // A. Any other pin leaves unit_ empty and follows its port bit alone.
    switch (unoPinNumber) {
    case 3:
        unit_ = CompareUnit{2, false};
        break;
    case 5:
        unit_ = CompareUnit{0, false};
        break;
    case 6:
        unit_ = CompareUnit{0, true};
        break;
    case 9:
        unit_ = CompareUnit{1, true};
        break;
    case 10:
        unit_ = CompareUnit{1, false};
        break;
    case 11:
        unit_ = CompareUnit{2, true};
        break;
    default:
        break;
    }
    // A write to PIN toggles the port bit.
    registers_ = {pin_.pinRegister(), pin_.ddrRegister(), pin_.portRegister()};
    if (unit_) {
        // Both compare registers are listed whichever channel the pin uses, because OCRnA can be
        // TOP for channel B.
        const TimerRegisters& r = Timers[unit_->timer];
        registers_.insert(registers_.end(), {r.controlA, r.controlB, r.compareA, r.compareB});
        if (unit_->timer == 1)
            registers_.insert(registers_.end(), {Ocr1AH, Ocr1BH, Icr1L, Icr1H});
    }
}

bool PinDrive::high(const std::uint8_t* data) const {
    if (!(data[pin_.ddrRegister()] & pin_.mask()))
        return false;
    switch (unit_ ? unitDrive(data) : UnitDrive::Digital) {
    case UnitDrive::Low:
        return false;
    case UnitDrive::High:
        return true;
    // Outside PWM the level comes from past matches, which the control registers cannot tell, so
    // it is read back from PIN.
    case UnitDrive::LastMatch:
        return data[pin_.pinRegister()] & pin_.mask();
    case UnitDrive::Digital:
        break;
    }
    return data[pin_.portRegister()] & pin_.mask();
}

PinLevel PinDrive::level(const std::uint8_t* data) const {
    if (!(data[pin_.ddrRegister()] & pin_.mask()))
        return data[pin_.portRegister()] & pin_.mask() ? PinLevel::PulledUp : PinLevel::Floating;
    return high(data) ? PinLevel::High : PinLevel::Low;
}

// Needs unit_ to be set; high() checks that before calling.
PinDrive::UnitDrive PinDrive::unitDrive(const std::uint8_t* data) const {
    const TimerRegisters& r = Timers[unit_->timer];
    const unsigned controlA = data[r.controlA];
    const unsigned controlB = data[r.controlB];
    // Channel A's two bits are 7 and 6, channel B's 5 and 4: a controlA of 0x83 gives 2 for A and
    // 0 for B.
    const unsigned compareMode = (controlA >> (unit_->channelA ? 6 : 4)) & 3;
    if (compareMode == 0)
        return UnitDrive::Digital;
    // WGMn2 (and WGM13 on timer 1) sit in TCCRnB from bit 3 up.
    const unsigned mode = (controlA & 3) | ((controlB >> 1) & (unit_->timer == 1 ? 0x0c : 0x04));
    // On timer 1, a controlA of 0x81 and a controlB of 0x0b give 1 | 4, mode 5, with a TOP of
    // 0xff.
    const std::optional<std::uint16_t> top = pwmTop(data, unit_->timer, mode);
    if (!top)
        return UnitDrive::LastMatch;
    // A pin toggled at TOP is a square wave with a duty above zero, so it counts as high.
    if (compareMode == 1)
        return togglesInPwm(unit_->timer, mode, unit_->channelA) ? UnitDrive::High
                                                                 : UnitDrive::Digital;
    const std::uint16_t compare = compareValue(data, unit_->timer, unit_->channelA);
    // Compare mode 2 has no duty only at 0. Mode 3 is inverted: with a TOP of 255, a compare value
    // of 254 still counts as high and 255 as low.
    const bool high = compareMode == 2 ? compare > 0 : compare < *top;
    return high ? UnitDrive::High : UnitDrive::Low;
}

} // namespace stiromat::board

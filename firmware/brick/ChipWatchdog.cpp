// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipWatchdog.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/wdt.h>
#include <stdint.h>

namespace {

// MCUSR as the sketch found it; taken before the C runtime clears the
// memory, so kept out of what it clears.
uint8_t resetCause __attribute__((section(".noinit")));

// The watchdog's quarter of a second: WDP2 alone.
constexpr uint8_t Timeout = 1 << WDP2;

} // namespace

// Runs right after a reset, before the C runtime sets up the memory and
// long before setup(): a watchdog reset leaves the watchdog running at 16
// ms, too short for the start. Clearing WDRF lets it be switched off; the
// rest of MCUSR stays, so that a start without a reset finds it as before.
extern "C" void takeResetCause() __attribute__((naked, used, section(".init3")));
extern "C" void takeResetCause() {
    resetCause = MCUSR;
    MCUSR = static_cast<uint8_t>(MCUSR & ~(1 << WDRF));
    wdt_disable();
}

void startChipWatchdog() {
    const bool resetIsSafe = resetCause == 0;
    const uint8_t unlock = (1 << WDCE) | (1 << WDE);
    const uint8_t setting =
        static_cast<uint8_t>((resetIsSafe ? 0 : 1 << WDIE) | (1 << WDE) | Timeout);
    cli();
    wdt_reset();
    // The setting must follow the unlock within four cycles, which only
    // two stores in a row are sure to do.
    asm volatile(
        "sts %[control], %[unlock]\n\t"
        "sts %[control], %[setting]"
        :
        : [control] "n"(_SFR_MEM_ADDR(WDTCSR)), [unlock] "r"(unlock), [setting] "r"(setting));
    sei();
}

void feedChipWatchdog() {
    wdt_reset();
}

// The sketch has not fed the watchdog for a quarter of a second. The pins
// go first: driven low at once, then left floating as a reset leaves them,
// where the enables' pull-downs hold the wheels still. The parts of the
// chip the sketch set up go back to where a reset leaves them, and the
// sketch starts again from its reset vector, as after a reset.
ISR(WDT_vect) {
    PORTB = 0;
    PORTC = 0;
    PORTD = 0;
    DDRB = 0;
    DDRC = 0;
    DDRD = 0;
    TIMSK0 = 0;
    TIMSK1 = 0;
    TIMSK2 = 0;
    TCCR0A = 0;
    TCCR0B = 0;
    TCCR1A = 0;
    TCCR1B = 0;
    TCCR2A = 0;
    TCCR2B = 0;
    ADCSRA = 0;
    UCSR0B = 0;
    UCSR0A = 0;
    EIMSK = 0;
    PCICR = 0;
    wdt_disable();
    asm volatile("jmp 0");
}

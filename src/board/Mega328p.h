// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

// The facts of the Uno's ATmega328P that the emulated board reads: its clock,
// its flash, and the data-space addresses of the registers whose contents
// decide what its pins drive and how fast its serial line runs. Emulating
// the chip is simavr's.
namespace stiromat::board::mega328p {

constexpr std::uint32_t Frequency = 16'000'000;
constexpr std::uint32_t FlashBytes = 32 * 1024;
// The sizes the fuses may give the boot section at the top of the flash.
constexpr std::uint32_t BootSectionBytes[] = {512, 1024, 2048, 4096};

constexpr std::uint16_t PinB = 0x23;
constexpr std::uint16_t DdrB = 0x24;
constexpr std::uint16_t PortB = 0x25;
constexpr std::uint16_t PinC = 0x26;
constexpr std::uint16_t DdrC = 0x27;
constexpr std::uint16_t PortC = 0x28;
constexpr std::uint16_t PinD = 0x29;
constexpr std::uint16_t DdrD = 0x2a;
constexpr std::uint16_t PortD = 0x2b;

constexpr std::uint16_t Mcusr = 0x54;
constexpr std::uint8_t Extrf = 1 << 1; // MCUSR: reset through the RESET pin

constexpr std::uint16_t Tccr0A = 0x44;
constexpr std::uint16_t Tccr0B = 0x45;
constexpr std::uint16_t Ocr0A = 0x47;
constexpr std::uint16_t Ocr0B = 0x48;
constexpr std::uint16_t Tccr1A = 0x80;
constexpr std::uint16_t Tccr1B = 0x81;
constexpr std::uint16_t Icr1L = 0x86;
constexpr std::uint16_t Icr1H = 0x87;
constexpr std::uint16_t Ocr1AL = 0x88;
constexpr std::uint16_t Ocr1AH = 0x89;
constexpr std::uint16_t Ocr1BL = 0x8a;
constexpr std::uint16_t Ocr1BH = 0x8b;
constexpr std::uint16_t Tccr2A = 0xb0;
constexpr std::uint16_t Tccr2B = 0xb1;
constexpr std::uint16_t Ocr2A = 0xb3;
constexpr std::uint16_t Ocr2B = 0xb4;

constexpr std::uint16_t Ucsr0A = 0xc0;
constexpr std::uint16_t Ucsr0B = 0xc1;
constexpr std::uint16_t Ucsr0C = 0xc2;
constexpr std::uint16_t Ubrr0L = 0xc4;
constexpr std::uint16_t Ubrr0H = 0xc5;

// Bits of the serial line's control registers.
constexpr std::uint8_t U2x0 = 1 << 1;   // UCSR0A: doubled rate
constexpr std::uint8_t RxEn0 = 1 << 4;  // UCSR0B: receiver on
constexpr std::uint8_t Ucsz02 = 1 << 2; // UCSR0B: nine data bits
constexpr std::uint8_t Upm01 = 1 << 5;  // UCSR0C: parity on
constexpr std::uint8_t Usbs0 = 1 << 3;  // UCSR0C: two stop bits

// Emulated time counts clock cycles; at 16 MHz one lasts 62.5 ns.
constexpr std::chrono::nanoseconds timeOf(std::uint64_t cycles) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(cycles * 125 / 2));
}

// The first cycle at or after the time, so that the time of the cycles is
// never short of it.
constexpr std::uint64_t cyclesOf(std::chrono::nanoseconds time) {
    return time.count() <= 0 ? 0 : (static_cast<std::uint64_t>(time.count()) * 2 + 124) / 125;
}

} // namespace stiromat::board::mega328p

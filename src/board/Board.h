// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/BoardChange.h"
#include "board/BoardTerminals.h"
#include "board/FirmwareImage.h"
#include "board/PinDrive.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct avr_t;

namespace stiromat::board {

class OutputWatch;
class SerialLine;

// Why the emulated board cannot be had: what() in English; the words,
// marked for the catalogue under "Board", with %1 … in the place of the
// values (the system's reason), for a program that says it in another
// language.
struct BoardError : std::runtime_error {
    explicit BoardError(const char* text, std::vector<std::string> filled = {});
    const char* words;
    std::vector<std::string> values;
};

enum class FirmwareState {
    Running,
    Halted,  // it slept with interrupts off, which nothing can wake
    Crashed, // simavr stopped it, for example after a jump past the program,
             // or holds it for a debugger
};

// An Arduino Uno, emulated on simavr as an ATmega328P at 16 MHz, running a
// firmware image, with its pins wired to the brick's parts as the pin table
// says. It moves only when told to, up to a given emulated time, so that
// it is easy to drive step by step; a firmware that sleeps lets it skip
// the idle cycles. Time counts from power-on and goes on through watchdog
// resets. Every reset starts the image's bootloader when it holds one, as
// the fuses of a board with a bootloader make it. Not thread-safe:
// the PacedBoard runs it on its own thread.
// A halted or crashed firmware keeps its pins where they were, as a hung
// board does, and loses the bytes sent to it.
class Board : public BoardTerminals {
public:
    // simavrLogLevel: 0 keeps simavr silent; 1..5 let it print that much
    // on stderr (up to its debug traces). Throws BoardError when simavr
    // cannot make the chip.
    explicit Board(const FirmwareImage& image, int simavrLogLevel = 0);
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void runUntil(std::chrono::nanoseconds time);
    std::chrono::nanoseconds time() const;
    FirmwareState firmwareState() const;
    // A reset through the RESET pin, as an Uno's auto-reset gives when its
    // serial port is opened: the firmware starts again, a halted or crashed
    // one too, and finds EXTRF set in MCUSR (a bootloader then stays to
    // listen); the flash keeps what was written into it, and time goes on.
    // Bytes not yet handed to the firmware are lost.
    void reset();

    // The serial line: bytes written reach the firmware one frame time
    // apart at the rate it set up; at most SerialLine::InputCapacity wait,
    // and the count taken is returned. What it sent waits to be read, the
    // oldest dropped past SerialLine::OutputCapacity.
    std::size_t writeSerial(std::string_view bytes);
    std::string readSerial();
    std::size_t serialBacklog() const;
    std::size_t serialUnread() const;
    std::uint64_t droppedSerialBytes() const;

    BoardOutputs outputs() const override;
    void setInputs(const BoardInputs& inputs) override;
    // What an Uno pin (0..19) does now, below what the model sees: a wheel
    // that brakes and one that floats are both off to the model.
    PinLevel pinLevel(unsigned char unoPinNumber) const;
    std::vector<BoardChange> takeChanges();

private:
    static void chipReset(avr_t* avr);
    static std::uint64_t settle(avr_t* avr, std::uint64_t when, void* param);

    void applyInputs();
    void setSwitch(unsigned char pinNumber, bool pressed);

    struct Terminate {
        void operator()(avr_t* avr) const;
    };

    // First, so that it goes last, after the parts that hook into it.
    std::unique_ptr<avr_t, Terminate> avr_;
    void (*coreReset_)(avr_t*) = nullptr;
    std::unique_ptr<SerialLine> serial_;
    std::unique_ptr<OutputWatch> watch_;
    BoardInputs inputs_;
    // Per port B, C, D: the pins a pressed switch holds low.
    std::array<std::uint8_t, 3> pressed_{};
};

} // namespace stiromat::board

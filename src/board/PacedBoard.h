// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/Board.h"
#include "board/BoardChange.h"
#include "board/BoardTerminals.h"
#include "board/FirmwareImage.h"
#include "board/PinDrive.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace stiromat::board {

// Runs an emulated board on a thread of its own, for a host that keeps its
// own thread for its event loop. Paced, emulated time follows the wall
// clock: while bytes are on the line (and for ActiveHold after the last one
// written) it keeps within Slice of the wall clock, so that they cross
// close to their wire time; otherwise it lets the emulation trail by up to
// IdleLag and catches up in one go, to spare the host's processor. Bytes
// written are handed to the firmware at the emulated time they came. When
// the emulation falls behind it runs flat out until it has caught up, and
// past MaxLag it lets the rest go: on a host too busy to run the chip as
// fast as a real one, the board runs slower but still answers at most that
// late, which the waits of the game's library and of avrdude allow for.
// Unpaced, it runs flat out throughout.
//
// Every call is thread-safe. The host waits on readyFd() for bytes from the
// firmware and takes them with readSerial(), which also clears readyFd().
// Bytes written wait in a queue of InputCapacity; a write takes what fits
// and returns the count, so a host that stops reading its client holds the
// rest back. Sent bytes not read within OutputCapacity lose their oldest,
// and so do output changes past ChangeCapacity.
//
// reset() pulls the board's RESET pin, as opening an Uno's port does: the
// firmware (or its bootloader) starts again while the flash keeps what was
// written into it and time goes on; bytes not yet handed to the firmware,
// and those it sent that were not yet read, are dropped.
//
// stop() unplugs the board: the thread ends, the firmware's state is
// gone, the outputs read as all off, and bytes not yet handed to it are
// dropped; bytes it sent before stay to be read. start() plugs it in again
// from reset, as a replugged Uno comes up, with time counting from zero;
// it throws BoardError when simavr cannot make the chip, as the
// constructor does when the system gives it no event descriptor. Start and
// stop may come from any thread; the firmware state read after a stop is
// the one it stopped in.
class PacedBoard : public BoardTerminals {
public:
    enum class Pacing { RealTime, FlatOut };

    static constexpr std::chrono::microseconds Slice{100};
    static constexpr std::chrono::milliseconds IdleLag{1};
    static constexpr std::chrono::milliseconds ActiveHold{20};
    static constexpr std::chrono::milliseconds MaxLag{100};
    static constexpr std::size_t InputCapacity = 4096;
    static constexpr std::size_t OutputCapacity = 64 * 1024;
    static constexpr std::size_t ChangeCapacity = 4096;

    explicit PacedBoard(FirmwareImage image, Pacing pacing = Pacing::RealTime,
                        int simavrLogLevel = 0);
    ~PacedBoard() override;
    PacedBoard(const PacedBoard&) = delete;
    PacedBoard& operator=(const PacedBoard&) = delete;

    void start();
    void stop();
    bool running() const;
    void reset();

    int readyFd() const { return readyFd_; }
    std::size_t writeSerial(std::string_view bytes);
    std::string readSerial();

    BoardOutputs outputs() const override;
    void setInputs(const BoardInputs& inputs) override;
    std::vector<BoardChange> takeChanges();
    // The level of every Uno pin (0..19) as the firmware leaves it now,
    // read by the board's thread on asking; unplugged, every pin floats.
    std::array<PinLevel, UnoPinCount> pinLevels();

    std::chrono::nanoseconds emulatedTime() const;
    FirmwareState firmwareState() const;
    // How often it fell so far behind the wall clock that it let the lag
    // go, since it was made, for a host's diagnostics.
    std::uint64_t lagsGivenUp() const;

private:
    using Clock = std::chrono::steady_clock;

    void run(std::unique_ptr<Board> board);
    bool exchange(Board& board, Clock::time_point origin, std::chrono::nanoseconds& lastInput);

    const FirmwareImage image_;
    const Pacing pacing_;
    const int simavrLogLevel_;
    const int readyFd_;

    // Held through start and stop, so that they follow one another.
    std::mutex lifecycle_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool plugged_ = false;
    bool stopping_ = false;
    bool inputArrived_ = false;
    bool resetting_ = false;
    bool signalled_ = false;
    std::deque<char> input_;
    Clock::time_point inputSince_;
    std::deque<char> output_;
    std::deque<BoardChange> changes_;
    BoardOutputs outputs_;
    BoardInputs inputs_;
    std::chrono::nanoseconds time_{0};
    FirmwareState state_ = FirmwareState::Running;
    std::uint64_t lagsGivenUp_ = 0;
    std::uint64_t pinsAsked_ = 0;
    std::uint64_t pinsRead_ = 0;
    std::array<PinLevel, UnoPinCount> pins_{};
};

} // namespace stiromat::board

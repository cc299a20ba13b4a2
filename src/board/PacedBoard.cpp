// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/PacedBoard.h"

#include "base/Words.h"
#include "board/BoundedQueue.h"

#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace stiromat::board {

namespace {

// The firmware is handed a little at a time, so that bytes written to a
// board that stopped reading wait here, where the bound is kept.
constexpr std::size_t BoardBacklog = 64;

// The descriptor does not block, so draining it in readSerial cannot stall the caller. A failure
// becomes a BoardError with the system's reason, thrown out of PacedBoard's constructor.
int makeEventFd() {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        throw BoardError(
            STIROMAT_WORDS("Board", "the emulated board cannot make its event descriptor: %1"),
            {std::strerror(errno)});
    return fd;
}

} // namespace

PacedBoard::PacedBoard(FirmwareImage image, Pacing pacing, int simavrLogLevel)
    : image_(std::move(image)), pacing_(pacing), simavrLogLevel_(simavrLogLevel),
      readyFd_(makeEventFd()) {}

PacedBoard::~PacedBoard() {
    // The thread writes to readyFd_, so it has to end before the descriptor closes.
    stop();
    ::close(readyFd_);
}

void PacedBoard::start() {
    std::lock_guard lifecycle(lifecycle_);
    // A joinable thread means the board is plugged in already; a second start changes nothing.
    if (thread_.joinable())
        return;
    // Made before any member changes: if this throws, the board stays unplugged as it was and no
    // thread exists.
    auto board = std::make_unique<Board>(image_, simavrLogLevel_);
    {
        std::lock_guard lock(mutex_);
        board->setInputs(inputs_);
        plugged_ = true;
        stopping_ = false;
        inputArrived_ = false;
        resetting_ = false;
        input_.clear();
        time_ = board->time();
        state_ = board->firmwareState();
        outputs_ = board->outputs();
    }
    thread_ = std::thread(&PacedBoard::run, this, std::move(board));
}

void PacedBoard::stop() {
    std::lock_guard lifecycle(lifecycle_);
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without mutex_, which the thread needs for its last exchange; holding it here would
    // deadlock. lifecycle_ stays held, so a start from another thread waits until this board is
    // gone.
    thread_.join();
    std::lock_guard lock(mutex_);
    plugged_ = false;
    input_.clear();
    // Unplugged, it drives nothing.
    const BoardOutputs off;
    // Whatever was still on is logged as going off at the last published time, so a host that
    // follows only takeChanges() sees it end too.
    for (const BoardChange& change : changesBetween(outputs_, off, time_))
        pushBounded(changes_, ChangeCapacity, change);
    outputs_ = off;
}

bool PacedBoard::running() const {
    std::lock_guard lock(mutex_);
    return plugged_ && !stopping_;
}

// Only leaves a request: the chip belongs to the board's thread, which resets it in its next
// exchange. Setting inputArrived_ ends that thread's wait, which has no time limit once the
// firmware has stopped running.
void PacedBoard::reset() {
    std::lock_guard lock(mutex_);
    if (!plugged_ || stopping_)
        return;
    resetting_ = true;
    input_.clear();
    output_.clear();
    inputArrived_ = true;
    wake_.notify_all();
}

std::size_t PacedBoard::writeSerial(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    // An unplugged board reads nothing: the bytes go nowhere.
    if (!plugged_ || stopping_)
        return bytes.size();
    // input_ does not grow past InputCapacity, so the subtraction cannot wrap. With 4000 bytes
    // waiting, a write of 200 takes 96 and the caller keeps the other 104.
    const std::size_t taken = std::min(bytes.size(), InputCapacity - input_.size());
    // The time is that of the write that found the queue empty; later bytes join without moving
    // it.
    if (input_.empty())
        inputSince_ = Clock::now();
    input_.insert(input_.end(), bytes.begin(), bytes.begin() + static_cast<long>(taken));
    if (taken > 0) {
        inputArrived_ = true;
        wake_.notify_all();
    }
    return taken;
}

std::array<PinLevel, UnoPinCount> PacedBoard::pinLevels() {
    std::unique_lock lock(mutex_);
    if (!plugged_ || stopping_) {
        std::array<PinLevel, UnoPinCount> floating;
        floating.fill(PinLevel::Floating);
        return floating;
    }
    // Each call draws a number and waits for a reading that covers it; one reading answers all the
    // calls waiting by then. The wait releases mutex_, which exchange needs to take the reading,
    // and a stop ends it as well.
    const std::uint64_t asked = ++pinsAsked_;
    inputArrived_ = true;
    wake_.notify_all();
    wake_.wait(lock, [&] { return pinsRead_ >= asked || !plugged_ || stopping_; });
    return pins_;
}

std::string PacedBoard::readSerial() {
    std::lock_guard lock(mutex_);
    std::string bytes(output_.begin(), output_.end());
    output_.clear();
    // The bytes are taken and the descriptor cleared under one lock, so bytes that arrive later
    // signal it afresh.
    if (signalled_) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto drained = ::read(readyFd_, &count, sizeof count);
        signalled_ = false;
    }
    return bytes;
}

BoardOutputs PacedBoard::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

// The thread is not woken for this: it picks the inputs up at its next exchange, and start() gives
// them to a new board.
void PacedBoard::setInputs(const BoardInputs& inputs) {
    std::lock_guard lock(mutex_);
    inputs_ = inputs;
}

std::vector<BoardChange> PacedBoard::takeChanges() {
    std::lock_guard lock(mutex_);
    std::vector<BoardChange> taken(changes_.begin(), changes_.end());
    changes_.clear();
    return taken;
}

std::chrono::nanoseconds PacedBoard::emulatedTime() const {
    std::lock_guard lock(mutex_);
    return time_;
}

FirmwareState PacedBoard::firmwareState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::uint64_t PacedBoard::lagsGivenUp() const {
    std::lock_guard lock(mutex_);
    return lagsGivenUp_;
}

void PacedBoard::run(std::unique_ptr<Board> board) {
    // The wall time at which emulated time was zero.
    Clock::time_point origin = Clock::now() - board->time();
    // The emulated time at which bytes were last handed over.
    std::chrono::nanoseconds lastInput = -ActiveHold;
    // With lastInput starting at -20 ms, the activity test below reads 20 < 20 at time zero, so a
    // fresh board begins idle.
    while (exchange(*board, origin, lastInput)) {
        const std::chrono::nanoseconds now = board->time();
        if (board->firmwareState() != FirmwareState::Running) {
            // Nothing runs any more; only bytes to throw away, a reset or
            // the stop can change anything. The time it stood still is
            // no lag to catch up.
            const auto since = Clock::now();
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || inputArrived_; });
            origin += Clock::now() - since;
            continue;
        }
        if (pacing_ == Pacing::RealTime) {
            const auto wall = Clock::now() - origin;
            // At 150 ms behind, origin moves 50 ms later: 100 ms remain to be caught up and the
            // rest is given up.
            if (wall - now > MaxLag) {
                origin += wall - now - MaxLag;
                std::lock_guard lock(mutex_);
                ++lagsGivenUp_;
            }
            if (now >= wall) {
                const bool active = board->serialBacklog() > 0 || now - lastInput < ActiveHold;
                // An active line resumes once the wall clock reaches emulated time; an idle one
                // waits a millisecond longer, then runs about ten slices back to back.
                const auto resume = origin + now + (active ? Clock::duration::zero() : IdleLag);
                std::unique_lock lock(mutex_);
                // The condition is tested before sleeping, so a write made since the last exchange
                // is not missed.
                wake_.wait_until(lock, resume, [&] { return stopping_ || inputArrived_; });
                continue;
            }
        }
        // Runs without mutex_, so other threads wait for an exchange at most, not for the
        // emulation.
        board->runUntil(now + Slice);
    }
}

// Moves what waits on either side across under the lock; false once the
// board is to stop. Bytes written are handed over once the emulation has
// reached the time they came.
bool PacedBoard::exchange(Board& board, Clock::time_point origin,
                          std::chrono::nanoseconds& lastInput) {
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    inputArrived_ = false;
    if (resetting_) {
        resetting_ = false;
        board.reset();
        // Drops what the chip sent before the reset, as reset() did with output_.
        board.readSerial();
    }
    board.setInputs(inputs_);
    const bool due = pacing_ == Pacing::FlatOut || origin + board.time() >= inputSince_;
    // With 50 bytes still in the board, 14 more may go; the inner min keeps a backlog above 64
    // from wrapping the unsigned difference.
    const std::size_t room = BoardBacklog - std::min(BoardBacklog, board.serialBacklog());
    if (due && room > 0 && !input_.empty()) {
        const std::string bytes(input_.begin(),
                                input_.begin() + static_cast<long>(std::min(room, input_.size())));
        const std::size_t taken = board.writeSerial(bytes);
        // Only what the board took leaves the queue; the rest is offered again later.
        input_.erase(input_.begin(), input_.begin() + static_cast<long>(taken));
        lastInput = board.time();
    }
    const std::string sent = board.readSerial();
    for (char byte : sent)
        pushBounded(output_, OutputCapacity, byte);
    // One signal stands for all bytes until readSerial clears it.
    if (!sent.empty() && !signalled_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(readyFd_, &one, sizeof one);
        signalled_ = true;
    }
    for (const BoardChange& change : board.takeChanges())
        pushBounded(changes_, ChangeCapacity, change);
    outputs_ = board.outputs();
    time_ = board.time();
    state_ = board.firmwareState();
    if (pinsRead_ < pinsAsked_) {
        for (std::size_t pin = 0; pin < UnoPinCount; ++pin)
            pins_[pin] = board.pinLevel(static_cast<unsigned char>(pin));
        pinsRead_ = pinsAsked_;
        wake_.notify_all();
    }
    return true;
}

} // namespace stiromat::board

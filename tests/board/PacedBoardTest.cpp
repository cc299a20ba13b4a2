// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/PacedBoard.h"

#include "BrickPins.h"
#include "TestImages.h"
#include "board/UnoPin.h"

#include <gtest/gtest.h>

#include <ctime>
#include <poll.h>
#include <thread>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool readable(int fd, std::chrono::milliseconds wait) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(wait.count())) == 1;
}

// Reads from the board as a host's loop would, until `bytes` came or a
// generous wall time passed.
std::string await(PacedBoard& board, std::size_t bytes, std::chrono::milliseconds patience = 10s) {
    std::string got;
    const auto until = Clock::now() + patience;
    while (got.size() < bytes && Clock::now() < until)
        if (readable(board.readyFd(), 10ms))
            got += board.readSerial();
    return got;
}

// Has the probe drive the lamp's pin high, and gives its two replies.
std::string lightLamp(PacedBoard& board) {
    const UnoPin lamp = unoPin(BrickPins::Lamp);
    board.writeSerial(
        std::string{'W', static_cast<char>(lamp.ddrRegister()), static_cast<char>(lamp.mask())});
    board.writeSerial(
        std::string{'W', static_cast<char>(lamp.portRegister()), static_cast<char>(lamp.mask())});
    return await(board, 2);
}

class PacedBoardTest : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_IMAGE(test::probeHex()); }

    std::unique_ptr<PacedBoard> make(PacedBoard::Pacing pacing = PacedBoard::Pacing::RealTime) {
        return std::make_unique<PacedBoard>(FirmwareImage::load(test::probeHex()), pacing);
    }
};

// The processor time this process has used so far.
std::chrono::nanoseconds processorTime() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

TEST_F(PacedBoardTest, EmulatedTimeFollowsTheWallClock) {
    auto board = make();
    const auto started = Clock::now();
    board->start();
    // It never runs ahead of the wall clock. It may fall behind while the
    // machine is busy, so it is watched for a while: within a few ms on a
    // quiet machine, it must keep step over some stretch of 300 ms.
    std::chrono::nanoseconds closest = 1h;
    for (const auto giveUp = Clock::now() + 20s; closest > 30ms && Clock::now() < giveUp;) {
        const auto emulatedFrom = board->emulatedTime();
        const auto wallFrom = Clock::now();
        EXPECT_LE(emulatedFrom, wallFrom - started + 1ms);
        std::this_thread::sleep_for(300ms);
        const auto emulated = board->emulatedTime() - emulatedFrom;
        const auto wall = Clock::now() - wallFrom;
        closest = std::min<std::chrono::nanoseconds>(closest, std::chrono::abs(wall - emulated));
    }
    EXPECT_LE(closest, 30ms);
}

TEST_F(PacedBoardTest, ReadyFdSignalsBytesUntilTheyAreTaken) {
    auto board = make();
    board->start();
    EXPECT_EQ(await(*board, 1), "P");
    EXPECT_FALSE(readable(board->readyFd(), 0ms));

    EXPECT_EQ(board->writeSerial(std::string("E\x14") + std::string(20, 'r')), 22u);
    EXPECT_EQ(await(*board, 20), std::string(20, 'r'));
    EXPECT_FALSE(readable(board->readyFd(), 0ms));
}

TEST_F(PacedBoardTest, OutputsAndInputsCrossBetweenThreads) {
    auto board = make();
    board->start();
    ASSERT_EQ(await(*board, 1), "P");
    ASSERT_EQ(lightLamp(*board), "kk");
    EXPECT_TRUE(board->outputs().outputs[2].on);
    const std::vector<BoardChange> changes = board->takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].part, BoardChange::Part::C);

    // Inputs given before bytes are written are on the pins before the
    // bytes reach the firmware.
    board->setInputs({100, false, false});
    board->writeSerial(std::string("A\0", 2));
    EXPECT_EQ(await(*board, 2), std::string("\xff\x03", 2));
}

TEST_F(PacedBoardTest, StopUnplugsAndStartComesUpFromReset) {
    auto board = make();
    board->start();
    ASSERT_EQ(await(*board, 1), "P");
    ASSERT_EQ(lightLamp(*board), "kk");
    board->takeChanges();

    board->stop();
    EXPECT_FALSE(board->running());
    EXPECT_FALSE(board->outputs().outputs[2].on);
    const std::vector<BoardChange> changes = board->takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].on);
    // Nothing listens: the bytes go nowhere.
    EXPECT_EQ(board->writeSerial("E\x01x"), 3u);

    // Time counts from zero again: no more of it than the wall clock since.
    const auto plugged = Clock::now();
    board->start();
    EXPECT_TRUE(board->running());
    const auto emulated = board->emulatedTime();
    EXPECT_LE(emulated, Clock::now() - plugged + 1ms);
    EXPECT_EQ(await(*board, 1), "P");
    EXPECT_FALSE(board->outputs().outputs[2].on);
    // The line carries none of the bytes written while unplugged: the
    // echo that comes is the one asked for now.
    board->writeSerial("E\x01y");
    EXPECT_EQ(await(*board, 1), "y");
}

TEST_F(PacedBoardTest, AResetRestartsTheFirmwareWithTimeGoingOnAndNothingOfBefore) {
    auto board = make();
    board->start();
    // The first "P" stays unread, and half an echo request waits.
    ASSERT_TRUE(readable(board->readyFd(), 10s));
    board->writeSerial("E\x05"
                       "ab");
    const auto before = board->emulatedTime();
    board->reset();
    // Only the new start's "P" comes, and the echo asked for now.
    board->writeSerial("E\x02"
                       "xy");
    EXPECT_EQ(await(*board, 3), "Pxy");
    EXPECT_GE(board->emulatedTime(), before);
}

TEST_F(PacedBoardTest, AHaltedFirmwareNeitherSpinsNorBlocksTheStop) {
    auto board = make();
    board->start();
    ASSERT_EQ(await(*board, 1), "P");
    board->writeSerial("H");
    const auto until = Clock::now() + 10s;
    while (board->firmwareState() == FirmwareState::Running && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(board->firmwareState(), FirmwareState::Halted);
    EXPECT_EQ(board->writeSerial("xyz"), 3u);
    // A second of a halted board costs hardly any processor time, however
    // busy the machine: its thread waits.
    const auto used = processorTime();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(processorTime() - used, 300ms);
    // Nothing in the stop waits for the firmware: it returns, on a busy
    // machine too, long before this.
    const auto stopping = Clock::now();
    board->stop();
    EXPECT_LT(Clock::now() - stopping, 5s);
}

TEST_F(PacedBoardTest, FlatOutRunsFasterThanTheWallClock) {
    auto board = make(PacedBoard::Pacing::FlatOut);
    const auto started = Clock::now();
    board->start();
    // A paced board never gets ahead of the wall clock; this one gets a
    // whole second ahead, soon even on a busy machine.
    const auto giveUp = started + 20s;
    while (board->emulatedTime() < Clock::now() - started + 1s && Clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    EXPECT_GT(board->emulatedTime(), Clock::now() - started + 1s);
}

} // namespace
} // namespace stiromat::board

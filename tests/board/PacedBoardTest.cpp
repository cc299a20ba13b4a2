// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/PacedBoard.h"

#include "BrickPins.h"
#include "TestImages.h"
#include "board/UnoPin.h"

#include <gtest/gtest.h>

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
std::string await(PacedBoard& board, std::size_t bytes, std::chrono::milliseconds patience = 2s) {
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

TEST_F(PacedBoardTest, EmulatedTimeFollowsTheWallClock) {
    auto board = make();
    board->start();
    std::this_thread::sleep_for(100ms);
    const auto wallFrom = Clock::now();
    const auto emulatedFrom = board->emulatedTime();
    std::this_thread::sleep_for(1s);
    const auto emulated = board->emulatedTime() - emulatedFrom;
    const auto wall = Clock::now() - wallFrom;
    // A few ms at most on a quiet machine; the bound allows for a busy one,
    // where the board's thread may wait long for a processor.
    EXPECT_LT(std::chrono::abs(wall - emulated), 250ms)
        << "wall " << wall.count() << " ns, emulated " << emulated.count() << " ns";
}

TEST_F(PacedBoardTest, ReadyFdSignalsBytesUntilTheyAreTaken) {
    auto board = make();
    board->start();
    EXPECT_EQ(await(*board, 1), "P");
    EXPECT_FALSE(readable(board->readyFd(), 0ms));

    const auto asked = Clock::now();
    EXPECT_EQ(board->writeSerial(std::string("E\x14") + std::string(20, 'r')), 22u);
    EXPECT_EQ(await(*board, 20), std::string(20, 'r'));
    // 42 bytes on the wire take 3.6 ms; the bound is for a loaded machine.
    EXPECT_LT(Clock::now() - asked, 1s);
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

    board->setInputs({100, false, false});
    std::this_thread::sleep_for(5ms);
    board->writeSerial(std::string("A\0", 2));
    EXPECT_EQ(await(*board, 2), std::string("\xff\x03", 2));
}

TEST_F(PacedBoardTest, StopUnplugsAndStartComesUpFromReset) {
    auto board = make();
    board->start();
    ASSERT_EQ(await(*board, 1), "P");
    ASSERT_EQ(lightLamp(*board), "kk");
    std::this_thread::sleep_for(200ms);
    board->takeChanges();
    const auto pluggedFor = board->emulatedTime();

    board->stop();
    EXPECT_FALSE(board->running());
    EXPECT_FALSE(board->outputs().outputs[2].on);
    const std::vector<BoardChange> changes = board->takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].on);
    // Nothing listens: the bytes go nowhere.
    EXPECT_EQ(board->writeSerial("E\x01x"), 3u);

    board->start();
    EXPECT_TRUE(board->running());
    EXPECT_LT(board->emulatedTime(), pluggedFor);
    // The line carries none of the bytes written while unplugged.
    EXPECT_EQ(await(*board, 2, 300ms), "P");
    EXPECT_FALSE(board->outputs().outputs[2].on);
}

TEST_F(PacedBoardTest, AResetRestartsTheFirmwareWithTimeGoingOnAndNothingOfBefore) {
    auto board = make();
    board->start();
    // The first "P" stays unread, and half an echo request waits.
    std::this_thread::sleep_for(100ms);
    board->writeSerial("E\x05"
                       "ab");
    const auto before = board->emulatedTime();
    board->reset();
    EXPECT_EQ(await(*board, 2, 300ms), "P");
    EXPECT_GE(board->emulatedTime(), before);
    board->writeSerial("E\x02"
                       "xy");
    EXPECT_EQ(await(*board, 2), "xy");
}

TEST_F(PacedBoardTest, AHaltedFirmwareNeitherSpinsNorBlocksTheStop) {
    auto board = make();
    board->start();
    ASSERT_EQ(await(*board, 1), "P");
    board->writeSerial("H");
    const auto until = Clock::now() + 2s;
    while (board->firmwareState() == FirmwareState::Running && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(board->firmwareState(), FirmwareState::Halted);
    EXPECT_EQ(board->writeSerial("xyz"), 3u);
    const auto stopping = Clock::now();
    board->stop();
    EXPECT_LT(Clock::now() - stopping, 500ms);
}

TEST_F(PacedBoardTest, FlatOutRunsFasterThanTheWallClock) {
    auto board = make(PacedBoard::Pacing::FlatOut);
    const auto started = Clock::now();
    board->start();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(board->emulatedTime(), Clock::now() - started);
}

} // namespace
} // namespace stiromat::board

// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Board.h"

#include "BrickPins.h"
#include "Probe.h"
#include "ProbeBoardTest.h"
#include "TestImages.h"
#include "board/Mega328p.h"
#include "board/SerialLine.h"
#include "board/UnoPin.h"

#include <gtest/gtest.h>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;
using test::Probe;

class BoardTest : public test::ProbeBoardTest {};

TEST_F(BoardTest, RunsExactlyToTheTimeAskedAndTheFirmwareComesUp) {
    EXPECT_EQ(probe_->bootReply(), "P");
    board_->runUntil(250ms);
    // A sleeping core lands on the end, not on its next wake-up.
    EXPECT_NEAR(static_cast<double>(board_->time().count()), 250e6, 1000);
    board_->runUntil(100ms);
    EXPECT_GE(board_->time(), 250ms);
    EXPECT_EQ(board_->firmwareState(), FirmwareState::Running);
}

TEST_F(BoardTest, ReachesEveryTimeItIsRunTo) {
    // Times that fall between two clock cycles: the board runs on to the
    // end of the instruction at or after them, so that a caller waiting for
    // the time is not left short of it for good.
    for (int step = 0; step < 100; ++step) {
        const auto until = board_->time() + 1031ns;
        board_->runUntil(until);
        ASSERT_GE(board_->time(), until);
        ASSERT_LT(board_->time(), until + 1us);
    }
}

struct Failing {
    const char* name;
    char command;
    FirmwareState state;
};

class FailingFirmwareTest : public BoardTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(FailingFirmwareTest, NeitherHangsTheHostNorTakesBytesItCannotRead) {
    board_->writeSerial(std::string(1, GetParam().command));
    board_->runUntil(board_->time() + 50ms);
    EXPECT_EQ(board_->firmwareState(), GetParam().state);
    // A hung firmware reads nothing: what is written waits, bounded.
    const std::string lots(SerialLine::InputCapacity + 100, 'x');
    const std::size_t taken = board_->writeSerial(lots);
    board_->runUntil(board_->time() + 50ms);
    EXPECT_LE(board_->serialBacklog(), SerialLine::InputCapacity);
    if (GetParam().state == FirmwareState::Running) {
        EXPECT_EQ(taken, SerialLine::InputCapacity);
    } else {
        // A stopped one loses it, as a board nobody reads.
        EXPECT_EQ(taken, lots.size());
        EXPECT_EQ(board_->serialBacklog(), 0u);
    }
    EXPECT_EQ(board_->readSerial(), "");
}

INSTANTIATE_TEST_SUITE_P(Firmware, FailingFirmwareTest,
                         ::testing::Values(Failing{"halts", 'H', FirmwareState::Halted},
                                           Failing{"crashes", 'C', FirmwareState::Crashed},
                                           Failing{"hangs", 'L', FirmwareState::Running}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BoardTest, WatchdogResetRestartsTheFirmwareWithTimeGoingOnAndOutputsOff) {
    const UnoPin lamp = unoPin(BrickPins::Lamp);
    probe_->setBits(lamp.ddrRegister(), lamp.mask(), true);
    probe_->setBits(lamp.portRegister(), lamp.mask(), true);
    ASSERT_TRUE(board_->outputs().outputs[2].on);
    board_->takeChanges();
    const auto before = board_->time();

    // It comes up again and says so, and the line still carries bytes.
    board_->writeSerial("D");
    EXPECT_EQ(probe_->await(1), "P");
    EXPECT_GT(board_->time(), before + 15ms);
    EXPECT_EQ(probe_->ask("E\x03"
                          "abc",
                          3),
              "abc");

    EXPECT_FALSE(board_->outputs().outputs[2].on);
    const std::vector<BoardChange> changes = board_->takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].part, BoardChange::Part::C);
    EXPECT_FALSE(changes[0].on);
    EXPECT_GT(changes[0].at, before);
}

TEST_F(BoardTest, AResetThroughThePinRestartsEvenAHaltedFirmwareAndDropsWhatWaits) {
    board_->writeSerial("H");
    board_->runUntil(board_->time() + 50ms);
    ASSERT_EQ(board_->firmwareState(), FirmwareState::Halted);
    const auto before = board_->time();
    board_->reset();
    EXPECT_EQ(board_->firmwareState(), FirmwareState::Running);
    EXPECT_EQ(probe_->await(1), "P");
    EXPECT_GE(board_->time(), before);

    // An echo request cut short by the reset is gone with it.
    board_->writeSerial("E\x05"
                        "ab");
    board_->reset();
    EXPECT_EQ(probe_->await(1), "P");
    EXPECT_EQ(probe_->ask("E\x02"
                          "xy",
                          2),
              "xy");
}

TEST_F(BoardTest, OnlyAResetThroughThePinLeavesEXTRF) {
    // What MCUSR held when the probe came up: PORF after power-on. A
    // bootloader such as optiboot listens only when EXTRF is set, else it
    // starts the sketch.
    EXPECT_EQ(probe_->ask("M", 1), std::string(1, '\x01'));
    board_->reset();
    EXPECT_EQ(probe_->await(1), "P");
    EXPECT_EQ(probe_->ask("M", 1), std::string(1, static_cast<char>(mega328p::Extrf)));
}

TEST(BootloaderTest, EveryResetStartsTheBootloaderOfTheImage) {
    SKIP_WITHOUT_IMAGE(test::bootloaderHex());
    Board board(FirmwareImage::load(test::bootloaderHex()));
    Probe probe(board);
    // STK500's "get in sync", answered once the bootloader has flashed the
    // board's LED; this one listens after any reset.
    board.runUntil(300ms);
    EXPECT_EQ(probe.ask("0 ", 2), "\x14\x10");
    board.reset();
    board.runUntil(board.time() + 300ms);
    EXPECT_EQ(probe.ask("0 ", 2), "\x14\x10");
}

TEST_F(BoardTest, AFloodingFirmwareKeepsOnlyTheNewestBytes) {
    // At 2 Mbaud the flood passes the bound within half a second. The
    // probe's "k" for the new rate comes first and must be the first to go.
    board_->writeSerial(std::string{'W', static_cast<char>(mega328p::Ubrr0L), '\0', 'F'});
    board_->runUntil(board_->time() + 500ms);
    EXPECT_EQ(board_->serialUnread(), SerialLine::OutputCapacity);
    EXPECT_GT(board_->droppedSerialBytes(), 0u);
    const std::string sent = board_->readSerial();
    EXPECT_EQ(sent.size(), SerialLine::OutputCapacity);
    EXPECT_EQ(sent.find_first_not_of('U'), std::string::npos);
}

} // namespace
} // namespace stiromat::board

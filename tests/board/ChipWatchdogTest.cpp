// SPDX-License-Identifier: GPL-3.0-or-later
// The brick firmware's backstop, the chip's own watchdog, on the step-wise
// board: a firmware that hangs with a wheel on ends with every output off
// and answers again, with no bootloader, behind the Duemilanove's
// ATmegaBOOT, which would reset for good after a watchdog reset, and behind
// the Uno's optiboot; and the bootloader still listens for an upload.

#include "board/Board.h"

#include "BrickPins.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;

const std::string Greeting = "# stiromat brick, link protocol 1";

struct Hang {
    const char* name;
    const char* image;
    bool bootloader;
};

void PrintTo(const Hang& hang, std::ostream* out) {
    *out << hang.name;
}

class ChipWatchdogTest : public ::testing::TestWithParam<Hang> {
protected:
    void SetUp() override {
        const std::string image = test::hangingBrickHex(GetParam().image);
        SKIP_WITHOUT_IMAGE(image);
        board_ = std::make_unique<Board>(FirmwareImage::load(image));
    }

    // The next line from the board, without its LF; empty when none came
    // within the emulated time.
    std::string line(std::chrono::nanoseconds within) {
        const auto until = board_->time() + within;
        while (true) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                std::string text = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return text;
            }
            if (board_->time() >= until)
                return "";
            board_->runUntil(board_->time() + 100us);
            pending_ += board_->readSerial();
        }
    }

    // What the board sends until `count` bytes are in or the emulated time
    // is up.
    std::string bytes(std::size_t count, std::chrono::nanoseconds within) {
        const auto until = board_->time() + within;
        std::string got;
        while (got.size() < count && board_->time() < until) {
            board_->runUntil(board_->time() + 100us);
            got += board_->readSerial();
        }
        return got;
    }

    std::string request(const std::string& text) {
        board_->writeSerial(text + "\n");
        return line(250ms);
    }

    bool anyOutputDriven() const {
        using namespace BrickPins;
        for (const unsigned char pin : {RightEnable, RightForward, RightBackward, LeftEnable,
                                        LeftForward, LeftBackward, Lamp})
            if (board_->pinLevel(pin) == PinLevel::High)
                return true;
        return false;
    }

    std::unique_ptr<Board> board_;
    std::string pending_;
};

TEST_P(ChipWatchdogTest, AFirmwareThatHangsEndsWithEveryOutputOffAndAnswersAgain) {
    // ATmegaBOOT waits a second for an upload after power-on.
    ASSERT_EQ(line(3s), Greeting);
    ASSERT_EQ(request("1 cmd 2 0 out 2,7"), "1 ok 0");
    const auto hung = board_->time();
    ASSERT_TRUE(anyOutputDriven());

    // A quarter of a second without the sketch, and a little more.
    board_->runUntil(hung + 300ms);
    EXPECT_EQ(board_->outputs(), BoardOutputs{});
    EXPECT_FALSE(anyOutputDriven());
    EXPECT_EQ(board_->firmwareState(), FirmwareState::Running);
    EXPECT_EQ(line(1s), Greeting);
    EXPECT_EQ(request("2 hello 1"), "2 ok 1");
    EXPECT_EQ(request("3 value 3"), "3 ok 1");
    EXPECT_EQ(board_->outputs(), BoardOutputs{});

    if (!GetParam().bootloader)
        return;
    // The bootloader answers STK500's "get in sync" after a reset through
    // the pin, as when avrdude opens the port, and without a word more it
    // starts the firmware.
    board_->reset();
    board_->runUntil(board_->time() + 300ms);
    board_->readSerial();
    board_->writeSerial("0 ");
    EXPECT_EQ(bytes(2, 200ms), "\x14\x10");
    pending_.clear();
    EXPECT_EQ(line(3s), Greeting);
    EXPECT_EQ(request("4 hello 1"), "4 ok 1");
}

INSTANTIATE_TEST_SUITE_P(Hangs, ChipWatchdogTest,
                         ::testing::Values(Hang{"WithoutBootloader", "brick-hangs", false},
                                           Hang{"BehindATmegaBOOT", "atmegaboot-brick-hangs", true},
                                           Hang{"BehindOptiboot", "optiboot-brick-hangs", true},
                                           Hang{"BehindOptibootWithInterruptsOff",
                                                "optiboot-brick-hangs-interrupts-off", true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace stiromat::board

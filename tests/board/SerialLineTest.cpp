// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Board.h"

#include "Probe.h"
#include "TestImages.h"
#include "board/Mega328p.h"
#include "board/SerialLine.h"

#include <gtest/gtest.h>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;
using test::Probe;

// Every byte value but the ones that would end an echo early: 'n' bytes
// starting at 'first'.
std::string bytes(std::size_t n, unsigned first = 0) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char>((first + i) % 256);
    return text;
}

std::string echo(const std::string& data) {
    return std::string{'E', static_cast<char>(data.size())} + data;
}

class SerialLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_IMAGE(test::probeHex());
        board_ = std::make_unique<Board>(FirmwareImage::load(test::probeHex()));
    }

    std::unique_ptr<Board> board_;
};

TEST_F(SerialLineTest, BytesWrittenBeforeTheReceiverIsOnWaitForIt) {
    // At power-on the firmware has not set up its line yet.
    board_->writeSerial(echo("abc"));
    Probe probe(*board_);
    EXPECT_EQ(probe.bootReply() + probe.await(3), "Pabc");
}

TEST_F(SerialLineTest, ALongStreamArrivesWholeAndInOrder) {
    Probe probe(*board_);
    std::string request;
    std::string expected;
    for (unsigned chunk = 0; chunk < 4; ++chunk) {
        const std::string data = bytes(250, chunk * 250);
        request += echo(data);
        expected += data;
    }
    EXPECT_EQ(probe.ask(request, expected.size()), expected);
}

TEST_F(SerialLineTest, AFirmwareThatStopsReadingForAWhileLosesNothing) {
    Probe probe(*board_);
    // Deaf for 20 ms, longer than simavr's buffer lasts at this rate.
    const std::string data = bytes(200);
    EXPECT_EQ(probe.ask("Z" + echo(data), data.size()), data);
}

struct Rate {
    std::uint8_t divisor; // UBRR0L with the doubled rate on
    int baud;
};

class SerialRateTest : public SerialLineTest, public ::testing::WithParamInterface<Rate> {};

TEST_P(SerialRateTest, BytesCrossAtTheRateTheFirmwareSetUp) {
    Probe probe(*board_);
    probe.poke(mega328p::Ubrr0L, GetParam().divisor);
    board_->readSerial();
    const std::string data = bytes(100);
    const auto start = board_->time();
    ASSERT_EQ(probe.ask(echo(data), data.size()), data);
    // 102 bytes in, and the last echo one byte behind them.
    const double frames = 103;
    const double wire = frames * 10 / GetParam().baud;
    const double taken = std::chrono::duration<double>(board_->time() - start).count();
    EXPECT_GT(taken, wire * 0.97);
    EXPECT_LT(taken, wire * 1.04);
}

INSTANTIATE_TEST_SUITE_P(Rates, SerialRateTest,
                         ::testing::Values(Rate{16, 16'000'000 / 8 / 17},
                                           Rate{34, 16'000'000 / 8 / 35}),
                         [](const auto& test) { return std::to_string(test.param.baud); });

TEST_F(SerialLineTest, WritesTakeNoMoreThanTheBound) {
    const std::string lots(SerialLine::InputCapacity + 10, 'x');
    EXPECT_EQ(board_->writeSerial(lots), SerialLine::InputCapacity);
    EXPECT_EQ(board_->writeSerial("y"), 0u);
    EXPECT_EQ(board_->serialBacklog(), SerialLine::InputCapacity);
}

} // namespace
} // namespace stiromat::board

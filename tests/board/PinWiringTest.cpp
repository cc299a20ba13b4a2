// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Board.h"

#include "BrickPins.h"
#include "ProbeBoardTest.h"
#include "board/Mega328p.h"
#include "board/OutputWatch.h"
#include "board/UnoPin.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;

class PinWiringTest : public test::ProbeBoardTest {
protected:
    // The level goes into the port register before the pin becomes an output, so the pin never
    // drives its old level for a moment, which could show up as an extra change in the log.
    void drive(unsigned char pinNumber, bool high) {
        const UnoPin pin = unoPin(pinNumber);
        probe_->setBits(pin.portRegister(), pin.mask(), high);
        probe_->setBits(pin.ddrRegister(), pin.mask(), true);
    }

    // The reverse order of drive(): the pin stops being an output first, as setting the port bit
    // on an output would drive it high instead of turning the pull-up on.
    void pullUp(unsigned char pinNumber) {
        const UnoPin pin = unoPin(pinNumber);
        probe_->setBits(pin.ddrRegister(), pin.mask(), false);
        probe_->setBits(pin.portRegister(), pin.mask(), true);
    }

    // Reads the level at the pin itself, not the port bit the firmware wrote, so a pressed switch
    // shows even with the pull-up on.
    bool reads(unsigned char pinNumber) {
        const UnoPin pin = unoPin(pinNumber);
        return probe_->peek(pin.pinRegister()) & pin.mask();
    }
};

// How a row sets a pin: driven low or high, an input with its pull-up on,
// or by timer 0's compare unit in fast PWM (the Arduino core's analogWrite)
// at a duty, non-inverting or inverting.
enum class Drive { Low, High, PulledUp, Pwm, InvertedPwm };

struct PinSetting {
    unsigned char pin;
    Drive drive;
    std::uint8_t duty = 0;
};

// Pins that a row does not list are left untouched. The expected outputs stand in the order right
// wheel, left wheel, lamp.
struct Row {
    const char* name;
    std::vector<PinSetting> pins;
    sim::Outputs expected;
};

// The fields are on and forward. The lamp has no direction of its own and is reported as forwards,
// which is why Lit equals Forwards.
constexpr sim::Output Off{};
constexpr sim::Output Forwards{true, true};
constexpr sim::Output Backwards{true, false};
constexpr sim::Output Lit{true, true};

class PinTableTest : public PinWiringTest, public ::testing::WithParamInterface<Row> {
protected:
    void set(const PinSetting& setting) {
        switch (setting.drive) {
        case Drive::Low:
        case Drive::High:
            drive(setting.pin, setting.drive == Drive::High);
            return;
        case Drive::PulledUp:
            pullUp(setting.pin);
            return;
        case Drive::Pwm:
        case Drive::InvertedPwm:
            break;
        }
        // Pin 6 is OC0A, pin 5 OC0B; the probe runs timer 0 in fast PWM.
        const bool channelA = setting.pin == 6;
        // Any pin other than 6 is taken as channel B, so PWM rows may name only pins 5 and 6. The
        // duty is written before the mode bits connect the compare unit to the pin.
        probe_->poke(channelA ? mega328p::Ocr0A : mega328p::Ocr0B, setting.duty);
        // Each channel has a two-bit mode field in the register, at bits 7 and 6 for A and at bits
        // 5 and 4 for B. Mode 2 is non-inverting and 3 inverting: PWM on pin 6 gives 2 << 6 =
        // 0x80, inverted PWM on pin 5 gives 3 << 4 = 0x30.
        const int shift = channelA ? 6 : 4;
        const auto mode = static_cast<std::uint8_t>((setting.drive == Drive::Pwm ? 2 : 3) << shift);
        probe_->setBits(mega328p::Tccr0A, mode, true);
        // The compare unit reaches the pin only when it is an output. With the port bit low, a
        // high level can come from the PWM alone.
        drive(setting.pin, false);
    }
};

TEST_P(PinTableTest, PinStatesDriveTheOutputsAsWired) {
    using namespace BrickPins;
    for (const PinSetting& setting : GetParam().pins)
        set(setting);
    // Read once after the whole row is set, so states passed through on the way do not matter.
    const sim::Outputs outputs = board_->outputs().outputs;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].on, GetParam().expected[i].on) << "output " << i;
        EXPECT_EQ(outputs[i].forward, GetParam().expected[i].forward) << "output " << i;
    }
}

using namespace BrickPins;

// A wheel counts as on only if its enable pin is driven and its two direction pins differ; equal
// direction pins brake it. A pull-up alone does not enable it. PWM counts as on although the pin
// is low for part of each period, except at the ends: duty 0, or 255 when inverted, is off.
// Inverted duty 10 leaves the pin high for most of the period, so it is on.
INSTANTIATE_TEST_SUITE_P(
    Pins, PinTableTest,
    ::testing::Values(
        Row{"AllLow", {}, {Off, Off, Off}},
        Row{"RightForwards",
            {{RightEnable, Drive::High}, {RightForward, Drive::High}, {RightBackward, Drive::Low}},
            {Forwards, Off, Off}},
        Row{"RightBackwards",
            {{RightEnable, Drive::High}, {RightForward, Drive::Low}, {RightBackward, Drive::High}},
            {Backwards, Off, Off}},
        Row{"BrakeBothLow",
            {{RightEnable, Drive::High}, {RightForward, Drive::Low}, {RightBackward, Drive::Low}},
            {Off, Off, Off}},
        Row{"BrakeBothHigh",
            {{LeftEnable, Drive::High}, {LeftForward, Drive::High}, {LeftBackward, Drive::High}},
            {Off, Off, Off}},
        Row{"EnableLow", {{LeftEnable, Drive::Low}, {LeftForward, Drive::High}}, {Off, Off, Off}},
        Row{"EnablePulledUpOnly",
            {{RightEnable, Drive::PulledUp}, {RightForward, Drive::High}},
            {Off, Off, Off}},
        Row{"LeftBackwards",
            {{LeftEnable, Drive::High}, {LeftBackward, Drive::High}},
            {Off, Backwards, Off}},
        Row{"Lamp", {{Lamp, Drive::High}}, {Off, Off, Lit}},
        Row{"RightPwmHalf",
            {{RightEnable, Drive::Pwm, 128}, {RightForward, Drive::High}},
            {Forwards, Off, Off}},
        Row{"RightPwmZero",
            {{RightEnable, Drive::Pwm, 0}, {RightForward, Drive::High}},
            {Off, Off, Off}},
        Row{"LeftPwmInvertedFull",
            {{LeftEnable, Drive::InvertedPwm, 255}, {LeftForward, Drive::High}},
            {Off, Off, Off}},
        Row{"LeftPwmInvertedLow",
            {{LeftEnable, Drive::InvertedPwm, 10}, {LeftForward, Drive::High}},
            {Off, Forwards, Off}},
        Row{"Everything",
            {{RightEnable, Drive::Pwm, 200},
             {RightBackward, Drive::High},
             {LeftEnable, Drive::High},
             {LeftForward, Drive::High},
             {Lamp, Drive::High}},
            {Backwards, Forwards, Lit}}),
    [](const auto& test) { return std::string(test.param.name); });

// Each pair holds the light percentage given and the converter value expected. 33 percent is 1650
// mV, and 1650 * 1023 / 5000 = 337.59 is cut to 337. Values outside 0 to 100 are held at the
// nearer end.
class LightTest : public PinWiringTest,
                  public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LightTest, LightPercentIsTheVoltageOnTheSensorChannel) {
    board_->setInputs({GetParam().first, false, false});
    const std::string reading =
        probe_->ask(std::string{'A', static_cast<char>(BrickPins::LightSensorChannel)}, 2);
    // Must stop the test here, as the next lines index both bytes.
    ASSERT_EQ(reading.size(), 2u);
    // The low byte comes first: 337 arrives as 0x51, 0x01. Without the unsigned casts a byte from
    // 0x80 up could turn negative and spoil the sum.
    const int value =
        static_cast<unsigned char>(reading[0]) | static_cast<unsigned char>(reading[1]) << 8;
    EXPECT_EQ(value, GetParam().second);
}

// percent * 50 mV of 5000 mV, in tenths of 1023.
INSTANTIATE_TEST_SUITE_P(Percent, LightTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{33, 337}, std::pair{50, 511},
                                           std::pair{100, 1023}, std::pair{150, 1023},
                                           std::pair{-5, 0}));

TEST_F(PinWiringTest, PressedSwitchesReadLowAndReleasedOnesReadThePullUp) {
    // A released switch leaves its pin open, so only the pull-up gives it a defined high level.
    pullUp(BrickPins::FinishTouch);
    pullUp(BrickPins::SpareTouch);
    EXPECT_TRUE(reads(BrickPins::FinishTouch));
    EXPECT_TRUE(reads(BrickPins::SpareTouch));

    board_->setInputs({0, true, false});
    EXPECT_FALSE(reads(BrickPins::FinishTouch));
    EXPECT_TRUE(reads(BrickPins::SpareTouch));
    // The pull-up must not win over the switch when the firmware writes
    // the port for another pin.
    drive(BrickPins::Lamp, true);
    EXPECT_FALSE(reads(BrickPins::FinishTouch));

    // Both switches change in one call, which shows that releasing one gives its pin back to the
    // pull-up while the other is pulled low.
    board_->setInputs({0, false, true});
    EXPECT_TRUE(reads(BrickPins::FinishTouch));
    EXPECT_FALSE(reads(BrickPins::SpareTouch));
    board_->setInputs({0, false, false});
    EXPECT_TRUE(reads(BrickPins::SpareTouch));
}

TEST_F(PinWiringTest, SwitchesReadTheSameAfterAReset) {
    pullUp(BrickPins::FinishTouch);
    pullUp(BrickPins::SpareTouch);
    // Set before the reset and not given again afterwards, so the reading at the end shows that
    // the board keeps its inputs across a reset.
    board_->setInputs({0, false, true});
    board_->reset();
    // The probe sends "P" once it has started; register requests wait until then.
    ASSERT_EQ(probe_->await(1), "P");
    // The firmware turns its pull-ups on again, as it did before.
    pullUp(BrickPins::FinishTouch);
    pullUp(BrickPins::SpareTouch);
    EXPECT_TRUE(reads(BrickPins::FinishTouch));
    EXPECT_FALSE(reads(BrickPins::SpareTouch));
}

TEST_F(PinWiringTest, ChangesAreLoggedOnceWithTheirEmulatedTime) {
    // The direction is set while the enable pin is still off, so it logs nothing and the enable
    // alone makes the first change.
    drive(BrickPins::RightForward, true);
    const auto before = board_->time();
    drive(BrickPins::RightEnable, true);
    const auto on = board_->time();
    probe_->run(5ms);
    drive(BrickPins::RightEnable, false);
    const std::vector<BoardChange> changes = board_->takeChanges();
    ASSERT_EQ(changes.size(), 2u);
    // The exact time cannot be known beforehand, so the entry is compared with its own time, and
    // the next two checks bound it by the times read around the request.
    EXPECT_EQ(changes[0], (BoardChange{changes[0].at, BoardChange::Part::A, true, true}));
    EXPECT_GT(changes[0].at, before);
    EXPECT_LE(changes[0].at, on);
    EXPECT_EQ(changes[1], (BoardChange{changes[1].at, BoardChange::Part::A, false, true}));
    EXPECT_GT(changes[1].at, changes[0].at + 5ms);
    // Cuts off the leading time, which varies, and compares the text from " s " on.
    EXPECT_EQ(describe(changes[0]).substr(describe(changes[0]).find(" s ")), " s A on forwards");
}

TEST_F(PinWiringTest, ABuzzerToneIsOneOnAndOneOffNotEveryEdge) {
    // Empties the log so that the count below covers the tone alone.
    board_->takeChanges();
    probe_->ask("T\x01", 1);
    probe_->run(100ms);
    EXPECT_TRUE(board_->outputs().buzzer);
    const auto stopped = board_->time();
    // The explicit length keeps the zero byte, which would otherwise end the string after "T".
    probe_->ask(std::string("T\0", 2), 1);
    // The buzzer is reported off only after the pin has been quiet for the hold time, so the run
    // must outlast it.
    probe_->run(OutputWatch::BuzzerHold + 5ms);
    EXPECT_FALSE(board_->outputs().buzzer);

    const std::vector<BoardChange> changes = board_->takeChanges();
    // The pin toggles many times in 100 ms, yet just the start and the end of the tone may be
    // logged.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].part, BoardChange::Part::Buzzer);
    EXPECT_TRUE(changes[0].on);
    EXPECT_EQ(changes[1].part, BoardChange::Part::Buzzer);
    EXPECT_FALSE(changes[1].on);
    EXPECT_GT(changes[1].at, stopped);
    // The stop time was read before the request was sent, so the 2 ms also have to cover the
    // request's way to the firmware.
    EXPECT_LE(changes[1].at, stopped + OutputWatch::BuzzerHold + 2ms);
}

} // namespace
} // namespace stiromat::board

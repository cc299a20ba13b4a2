// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/FirmataBrick.h"

#include "BrickPins.h"
#include "firmata/OpenBrick.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace stiromat::firmata {
namespace {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

Bytes join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The bytes that set up the pins once the board has told its version.
const Bytes PinSetUp = join({
    {0xFF},                               // reset: every pin an output, low
    {0xF4, 0x07, 0x01, 0xF4, 0x08, 0x01}, // right wheel's directions: output
    {0xF4, 0x09, 0x01, 0xF4, 0x0A, 0x01}, // left wheel's directions: output
    {0xF4, 0x04, 0x01, 0xF4, 0x0C, 0x01}, // lamp, buzzer: output
    {0xF4, 0x05, 0x03, 0xE5, 0x00, 0x00}, // right enable: PWM, off
    {0xF4, 0x06, 0x03, 0xE6, 0x00, 0x00}, // left enable: PWM, off
    {0xF4, 0x03, 0x00, 0xF4, 0x02, 0x00}, // touch pins: input
    {0x90, 0x0C, 0x00},                   // and their pull-ups on
    {0xF4, 0x0E, 0x02},                   // light sensor: analog
    {0xF0, 0x7A, 0x13, 0x00, 0xF7},       // sampling every 19 ms
    {0xC0, 0x01},                         // report A0
    {0xD0, 0x01},                         // report port 0
});

// Every output off on a board whose pins may not be as the brick set them
// up: every pin of both ports low (a low pin is safe in any mode), the
// motors braked.
const Bytes AllOffUnknownPins{0x90, 0x00, 0x00, 0x91, 0x00, 0x00,
                              0xE5, 0x7F, 0x01, 0xE6, 0x7F, 0x01};

TEST(FirmataBrick, AsksWhoTheBoardIsAndSetsUpThePinsWhenItAnswers) {
    FirmataBrick brick;
    EXPECT_EQ(brick.open(), (Bytes{0xF9, 0xF0, 0x79, 0xF7}));
    EXPECT_FALSE(brick.identified());

    // The version may come in pieces; the name tells nothing to set up.
    EXPECT_TRUE(brick.receive(Bytes{0xF9, 0x02}, 5ms).empty());
    EXPECT_EQ(brick.receive(Bytes{0x04}, 6ms), PinSetUp);
    Bytes name{0xF0, 0x79, 0x02, 0x04};
    for (const char c : std::string("StandardFirmata.ino"))
        name.insert(name.end(), {static_cast<std::uint8_t>(c), 0x00});
    name.push_back(0xF7);
    EXPECT_TRUE(brick.receive(name, 7ms).empty());

    EXPECT_TRUE(brick.identified());
    EXPECT_EQ(brick.version(), (ProtocolVersion{2, 4}));
    EXPECT_EQ(brick.firmwareName(), "StandardFirmata.ino");
}

TEST(FirmataBrick, LeavesABoardOfAnotherProtocolAlone) {
    FirmataBrick brick;
    brick.open();
    EXPECT_TRUE(brick.receive(Bytes{0xF9, 0x03, 0x00, 0xE0, 0x10, 0x00}, 0ms).empty());
    EXPECT_FALSE(brick.identified());
    EXPECT_EQ(brick.version(), (ProtocolVersion{3, 0}));
    EXPECT_FALSE(brick.answering(0ms));
    // Whatever it speaks, it is told to stop before its line closes.
    EXPECT_EQ(brick.allOff(), AllOffUnknownPins);
}

TEST_F(OpenBrick, SetsUpAgainWhenTheBoardRestarts) {
    send("out 2,7");
    ASSERT_EQ(board_.pwm(BrickPins::RightEnable), 255);

    // A board that restarts tells its version by itself.
    const Bytes again = brick_.receive(Version24, 100ms);
    EXPECT_EQ(again, PinSetUp);
    board_.apply(again);
    EXPECT_EQ(board_.pwm(BrickPins::RightEnable), 0);

    // The motors stay still until the program drives them again.
    send("dir 0,3");
    EXPECT_EQ(board_.pwm(BrickPins::RightEnable), 0);
    EXPECT_EQ(board_.pwm(BrickPins::LeftEnable), 0);
}

TEST_F(OpenBrick, AnswersWhileTheBoardKeepsTalking) {
    EXPECT_TRUE(brick_.answering(250ms));
    EXPECT_EQ(brick_.value(3, 250ms), 1);
    EXPECT_FALSE(brick_.answering(251ms));
    EXPECT_EQ(brick_.value(3, 251ms), 0);

    report(Bytes{0xE0, 0x10, 0x00}, 400ms);
    EXPECT_TRUE(brick_.answering(650ms));
    // Junk is not the board answering.
    report(Bytes{0x01, 0x02, 0x03}, 600ms);
    EXPECT_FALSE(brick_.answering(651ms));
}

TEST(FirmataBrick, DoesNotAnswerBeforeTheBoardHas) {
    FirmataBrick brick;
    brick.open();
    brick.receive(Bytes{0xE0, 0x10, 0x00}, 0ms);
    EXPECT_FALSE(brick.answering(0ms));
    EXPECT_EQ(brick.value(3, 0ms), 0);
}

TEST_F(OpenBrick, KeepsTheKindAndRefusesUnknownItemsAndKinds) {
    EXPECT_EQ(brick_.value(6, 0ms), 6);
    brick_.selectKind(5);
    EXPECT_EQ(brick_.value(6, 0ms), 5);
    EXPECT_THROW(brick_.selectKind(8), RefusedRequest);
    EXPECT_THROW(brick_.selectKind(4), RefusedRequest);
    EXPECT_EQ(brick_.value(6, 0ms), 5);
    EXPECT_THROW(brick_.value(4, 0ms), RefusedRequest);
}

struct CommandCase {
    const char* name;
    std::vector<std::string> before;
    std::string text;
    Bytes bytes;
};

void PrintTo(const CommandCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class CommandBytes : public OpenBrick, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandBytes, ToTheByte) {
    for (const std::string& text : GetParam().before)
        send(text);
    EXPECT_EQ(send(GetParam().text), GetParam().bytes);
    EXPECT_FALSE(board_.everBothHigh());
}

// Port 0 holds the pull-ups (0x0C), A forwards (bit 7) and the lamp (bit 4);
// port 1 A backwards (bit 0), B forwards (bit 1), B backwards (bit 2) and the
// buzzer (bit 4).
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandBytes,
    testing::Values(
        CommandCase{"onA", {}, "out 2,1", {0x91, 0x00, 0x00, 0x90, 0x0C, 0x01, 0xE5, 0x7F, 0x01}},
        CommandCase{"onB", {}, "out 2,2", {0x91, 0x00, 0x00, 0x91, 0x02, 0x00, 0xE6, 0x7F, 0x01}},
        CommandCase{"lampOn", {}, "out 2,4", {0x90, 0x1C, 0x00}},
        CommandCase{"onABackwards",
                    {"dir 0,1"},
                    "out 2,1",
                    {0x90, 0x0C, 0x00, 0x91, 0x01, 0x00, 0xE5, 0x7F, 0x01}},
        CommandCase{"brakeAB",
                    {"out 2,3"},
                    "out 1,3",
                    {0x90, 0x0C, 0x00, 0x91, 0x00, 0x00, 0xE5, 0x7F, 0x01, 0xE6, 0x7F, 0x01}},
        CommandCase{"floatAll",
                    {"out 2,7"},
                    "out 0,7",
                    {0x90, 0x0C, 0x00, 0x91, 0x00, 0x00, 0xE5, 0x00, 0x00, 0xE6, 0x00, 0x00}},
        // The lowered pin goes first, even where both share a port.
        CommandCase{"reverseA",
                    {"out 2,1"},
                    "dir 0,1",
                    {0x90, 0x0C, 0x00, 0x91, 0x01, 0x00, 0xE5, 0x7F, 0x01}},
        CommandCase{"reverseB",
                    {"out 2,2"},
                    "dir 0,2",
                    {0x91, 0x00, 0x00, 0x91, 0x04, 0x00, 0xE6, 0x7F, 0x01}},
        CommandCase{"turnWhileBraked",
                    {"out 1,1"},
                    "dir 0,1",
                    {0x90, 0x0C, 0x00, 0x91, 0x00, 0x00, 0xE5, 0x7F, 0x01}},
        CommandCase{"lampDirection", {"out 2,4"}, "dir 0,4", {0x90, 0x1C, 0x00}},
        CommandCase{"nothingAddressed", {"out 2,3"}, "out 1,0", {}},
        CommandCase{"soundKeepsMotorPins", {"out 2,3"}, "sound 3", {0x91, 0x12, 0x00}},
        CommandCase{"sensorType", {}, "sent 1,3", {}},
        CommandCase{"sensorMode", {}, "senm 1,4,0", {}}, CommandCase{"poll", {}, "poll 9,1", {}},
        CommandCase{"variable", {}, "setv 31,2,1", {}}),
    [](const auto& testCase) { return testCase.param.name; });

// What the pins must show for the outputs as the commands left them.
struct Expected {
    std::array<int, 3> mode{}; // 0 float, 1 brake, 2 on
    std::array<bool, 3> forward{true, true, true};
};

void expectPins(const BoardPins& board, const Expected& expected, const std::string& after) {
    const int enables[] = {BrickPins::RightEnable, BrickPins::LeftEnable};
    const int forwards[] = {BrickPins::RightForward, BrickPins::LeftForward};
    const int backwards[] = {BrickPins::RightBackward, BrickPins::LeftBackward};
    for (int motor = 0; motor < 2; ++motor) {
        const bool on = expected.mode[motor] == 2;
        EXPECT_EQ(board.pwm(enables[motor]), expected.mode[motor] == 0 ? 0 : 255) << after;
        EXPECT_EQ(board.high(forwards[motor]), on && expected.forward[motor]) << after;
        EXPECT_EQ(board.high(backwards[motor]), on && !expected.forward[motor]) << after;
    }
    EXPECT_EQ(board.high(BrickPins::Lamp), expected.mode[2] == 2) << after;
    EXPECT_TRUE(board.high(BrickPins::FinishTouch) && board.high(BrickPins::SpareTouch))
        << "pull-ups lost after " << after;
}

TEST_F(OpenBrick, NeverDrivesBothInputsOfABridgeHighWhateverTheCommands) {
    std::mt19937 random(20240611);
    Expected expected;
    for (int step = 0; step < 3000; ++step) {
        const bool direction = random() % 2 == 0;
        const int mode = static_cast<int>(random() % 3);
        const int mask = static_cast<int>(random() % 8);
        if (direction && mode == 1)
            continue;
        const std::string text =
            (direction ? "dir " : "out ") + std::to_string(mode) + "," + std::to_string(mask);
        send(text);
        for (int output = 0; output < 3; ++output) {
            if ((mask & (1 << output)) == 0)
                continue;
            if (direction)
                expected.forward[output] = mode == 2;
            else
                expected.mode[output] = mode;
        }
        expectPins(board_, expected, text);
        ASSERT_FALSE(board_.everBothHigh()) << "after " << text;
    }
}

struct LightCase {
    int reading;
    int percent;
    int boolean;
};

class LightPoll : public OpenBrick, public testing::WithParamInterface<LightCase> {};

TEST_P(LightPoll, ReadsTheLatestReportInTheInputsMode) {
    const int reading = GetParam().reading;
    report(Bytes{0xE0, static_cast<std::uint8_t>(reading & 0x7F),
                 static_cast<std::uint8_t>(reading >> 7)});
    // Before any mode is set, the input reads in percent.
    EXPECT_EQ(poll(1), GetParam().percent);
    send("senm 1,4,0");
    EXPECT_EQ(poll(1), GetParam().percent);
    send("senm 1,1,0");
    EXPECT_EQ(poll(1), GetParam().boolean);
}

INSTANTIATE_TEST_SUITE_P(Readings, LightPoll,
                         testing::Values(LightCase{0, 0, 0}, LightCase{5, 0, 0}, LightCase{6, 1, 0},
                                         LightCase{506, 49, 0}, LightCase{511, 50, 1},
                                         LightCase{1023, 100, 1}, LightCase{4000, 100, 1}));

TEST_F(OpenBrick, ReadsOnlyTheLightSensorsChannel) {
    report(Bytes{0xE1, 0x00, 0x00});
    EXPECT_FALSE(brick_.lightReported());
    report(Bytes{0xE0, 0x7F, 0x07});
    EXPECT_TRUE(brick_.lightReported());
    report(Bytes{0xE1, 0x00, 0x00});
    EXPECT_EQ(poll(1), 100);
}

TEST_F(OpenBrick, ReadsATouchPressedWhileItsPinIsLow) {
    // Released before the board has reported anything.
    EXPECT_EQ(poll(0), 0);
    EXPECT_EQ(poll(2), 0);

    send("senm 2,1,0");
    report(Bytes{0x90, 0x08, 0x00}); // finish (pin 2) low, spare (pin 3) high
    EXPECT_EQ(poll(2), 1);
    EXPECT_EQ(poll(0), 0);
    send("senm 2,4,0");
    EXPECT_EQ(poll(2), 100);

    report(Bytes{0x91, 0x00, 0x00}); // another port changes nothing
    EXPECT_EQ(poll(2), 100);
    report(Bytes{0x90, 0x04, 0x00});
    EXPECT_EQ(poll(2), 0);
    EXPECT_EQ(poll(0), 100);
}

class Refuses : public OpenBrick, public testing::WithParamInterface<std::string> {};

TEST_P(Refuses, WithoutBytesOrChange) {
    send("senm 0,4,0");
    send("setv 3,2,9");
    send("sent 2,1");
    try {
        brick_.command(GetParam(), 0ms);
        FAIL() << "accepted";
    } catch (const RefusedRequest& refused) {
        EXPECT_NE(std::string(refused.what()).find(GetParam()), std::string::npos);
    }
    EXPECT_EQ(brick_.sensorMode(0), 4);
    EXPECT_EQ(brick_.variable(3), 9);
    EXPECT_EQ(brick_.sensorType(2), 1);
    EXPECT_FALSE(brick_.nextDue());
    // A refused "out" or "dir" left the outputs as they were.
    send("dir 2,7");
    expectPins(board_, Expected{}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, Refuses,
                         testing::Values("out 3,1", "out 2,8", "out 2,-1", "out 2", "out 2,1,1",
                                         "dir 1,1", "dir 3,1", "dir -2,1", "sent 3,2", "sent 2,2",
                                         "sent 2,4", "sent 2", "senm 0,2,0", "senm 0,1,32",
                                         "senm 0,1,-1", "senm 3,4,0", "senm 0,1", "poll 8,1",
                                         "poll 9,3", "poll 9,-1", "setv 32,2,1", "setv 3,1,1",
                                         "setv 3,2", "setv -1,2,1", "sound -1", "sound 1,2",
                                         "beep 1", "OUT 2,1", "out 2,1 ", "out 2,+1", "sound"));

TEST_F(OpenBrick, KeepsVariablesAndSensorSettings) {
    send("setv 31,2,1");
    send("setv 0,2,-2147483648");
    send("sent 1,3");
    send("senm 1,4,31");
    EXPECT_EQ(brick_.variable(31), 1);
    EXPECT_EQ(brick_.variable(0), -2147483648LL);
    EXPECT_EQ(brick_.sensorType(1), 3);
    EXPECT_EQ(brick_.sensorMode(1), 4);
}

TEST_F(OpenBrick, SwitchesEverythingOffWhenAsked) {
    send("out 2,7");
    send("sound 4");
    const Bytes off = brick_.allOff();
    EXPECT_EQ(off, (Bytes{0x90, 0x0C, 0x00, 0x91, 0x00, 0x00, 0xE5, 0x7F, 0x01, 0xE6, 0x7F, 0x01}));
    board_.apply(off);
    Expected braked;
    braked.mode = {1, 1, 0};
    expectPins(board_, braked, "all off");
    EXPECT_FALSE(board_.high(BrickPins::Buzzer));
    EXPECT_FALSE(brick_.nextDue());
    EXPECT_TRUE(brick_.due(1000ms).empty());
}

TEST_F(OpenBrick, SwitchesEverythingOffBeforeABoardFoundAgainHasAnswered) {
    send("out 2,7");
    // Found again after its link went down; its line stayed up, so it was
    // not reset and still drives what it was told.
    brick_.reconnect();
    ASSERT_FALSE(brick_.identified());
    const Bytes off = brick_.allOff();
    EXPECT_EQ(off, AllOffUnknownPins);
    board_.apply(off);
    for (const int pin : {BrickPins::RightForward, BrickPins::RightBackward, BrickPins::LeftForward,
                          BrickPins::LeftBackward, BrickPins::Lamp, BrickPins::Buzzer})
        EXPECT_FALSE(board_.high(pin)) << "pin " << pin;
    EXPECT_EQ(board_.pwm(BrickPins::RightEnable), 255);
    EXPECT_EQ(board_.pwm(BrickPins::LeftEnable), 255);
}

TEST_F(OpenBrick, ForgetsEverythingWhenOpenedAgain) {
    send("setv 3,2,9");
    send("senm 0,1,0");
    brick_.selectKind(7);
    brick_.open();
    EXPECT_FALSE(brick_.identified());
    EXPECT_EQ(brick_.variable(3), 0);
    EXPECT_EQ(brick_.sensorMode(0), 0);
    EXPECT_EQ(brick_.value(6, 0ms), 6);
    EXPECT_EQ(brick_.allOff(), AllOffUnknownPins);
}

TEST_F(OpenBrick, KeepsWhatItWasToldWhenItFindsTheBoardAgain) {
    send("setv 3,2,9");
    send("senm 2,1,0");
    send("sent 1,3");
    send("dir 0,1");
    send("out 2,1");
    brick_.selectKind(5);
    EXPECT_EQ(brick_.reconnect(), (Bytes{0xF9, 0xF0, 0x79, 0xF7}));
    EXPECT_FALSE(brick_.identified());
    EXPECT_EQ(brick_.variable(3), 9);
    EXPECT_EQ(brick_.sensorMode(2), 1);
    EXPECT_EQ(brick_.sensorType(1), 3);

    // The board set up afresh has every output off; switched on again, the
    // wheel turns the way it was told before.
    BoardPins fresh;
    fresh.apply(brick_.receive(Version24, 1000ms));
    EXPECT_EQ(brick_.value(6, 1000ms), 5);
    fresh.apply(brick_.command("out 2,1", 1000ms).bytes);
    EXPECT_TRUE(fresh.high(BrickPins::RightBackward));
    EXPECT_FALSE(fresh.high(BrickPins::RightForward));
}

} // namespace
} // namespace stiromat::firmata

// SPDX-License-Identifier: GPL-3.0-or-later
// The firmata: backend against the stock StandardFirmata sketch running on
// the emulated board, in the same process: the game's start-up through the
// library, the pins each command text leaves, light and touch readings, the
// outputs off when the link closes, and a board unplugged during a run and
// plugged in again. Without the sketch's image these tests skip.

#include "BoardStream.h"

#include "BrickPins.h"
#include "base/Failure.h"
#include "board/FirmwareImage.h"
#include "board/PacedBoard.h"
#include "form/Form.h"
#include "link/BrickLibrary.h"
#include "link/FirmataConnection.h"
#include "link/LinkFailure.h"
#include "link/StreamConnection.h"
#include "support/FakeServices.h"
#include "support/StandardFirmata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using board::PinLevel;
using Clock = std::chrono::steady_clock;

// The sketch blinks its version for about two seconds after a reset before
// it answers; a loaded machine may emulate slower than real time, and take
// the bytes it is sent slowly too. Nothing here is meant to time out.
constexpr link::LinkTimings Timings{3000ms, 3000ms, 3000ms, 1000ms, 2500ms, 30000ms};

class FirmataOnTheBoard : public ::testing::Test {
protected:
    void SetUp() override {
        const FetchedImage& firmata = standardFirmata();
        if (firmata.path.empty())
            GTEST_SKIP() << firmata.reason;
        board_.emplace(board::FirmwareImage::load(firmata.path));
        board_->start();
        library_.emplace([this](const link::PortName& name) {
            return std::make_unique<link::FirmataConnection>(std::make_unique<BoardStream>(*board_),
                                                             name.text, Timings);
        });
    }

    std::int32_t command(const std::string& text) {
        std::string sent = text;
        std::int32_t first = 2;
        std::int32_t second = 0;
        return library_->SendCommand(sent, first, second, OptionalValue::Omitted);
    }

    // Waits until the pins of the board are as wanted, and gives them.
    std::array<PinLevel, board::UnoPinCount>
    pinsOnceThey(const std::function<bool(const std::array<PinLevel, board::UnoPinCount>&)>& are) {
        auto pins = board_->pinLevels();
        for (const auto giveUp = Clock::now() + 10s; !are(pins) && Clock::now() < giveUp;
             pins = board_->pinLevels())
            std::this_thread::sleep_for(5ms);
        return pins;
    }

    // The reading of an input once the board has reported what was set:
    // polled until it is within `tolerance` of `want`, or the last one.
    std::int32_t pollUntil(int input, std::int32_t want, std::int32_t tolerance = 0) {
        const std::string poll = "poll 9," + std::to_string(input);
        std::int32_t reading = command(poll);
        for (const auto giveUp = Clock::now() + 10s;
             std::abs(reading - want) > tolerance && Clock::now() < giveUp; reading = command(poll))
            std::this_thread::sleep_for(20ms);
        return reading;
    }

    std::optional<board::PacedBoard> board_;
    std::optional<link::BrickLibrary> library_;
};

std::string levels(const std::array<PinLevel, board::UnoPinCount>& pins,
                   std::initializer_list<int> which) {
    std::string text;
    for (const int pin : which)
        text += pins[static_cast<std::size_t>(pin)] == PinLevel::High       ? 'H'
                : pins[static_cast<std::size_t>(pin)] == PinLevel::Low      ? 'L'
                : pins[static_cast<std::size_t>(pin)] == PinLevel::PulledUp ? 'P'
                                                                            : 'F';
    return text;
}

// The game's window started on `port`, its library's connections made by
// `connect`.
class GameOnTheBoard : public FirmataOnTheBoard {
protected:
    Form& startUp(const std::string& port, link::BrickLibrary::ConnectionFactory connect) {
        ::setenv("TARN_PORT", port.c_str(), 1);
        form_.emplace(FormServices{[connect] {
                                       return std::unique_ptr<tarn>(
                                           std::make_unique<link::BrickLibrary>(connect));
                                   },
                                   messageBox_, help_, clock_, joystick_});
        form_->Load();
        form_->Activate();
        ::unsetenv("TARN_PORT");
        return *form_;
    }

    FakeMessageBox messageBox_;
    FakeHelp help_;
    FakeClock clock_;
    FakeJoystick joystick_;
    std::optional<Form> form_;
};

TEST_F(GameOnTheBoard, CarriesTheGamesStartUpAndSetsUpThePins) {
    Form& form = startUp("firmata:emulated", [this](const link::PortName& name) {
        return std::make_unique<link::FirmataConnection>(std::make_unique<BoardStream>(*board_),
                                                         name.text, Timings);
    });
    EXPECT_EQ(form.controls().text(Control::txtResult), "Ok");
    EXPECT_EQ(form.state().PenaltyThreshold, 44);
    // The touch switches listen with their pull-ups on; the outputs are low.
    const auto pins = pinsOnceThey([](const auto& p) {
        return p[BrickPins::FinishTouch] == PinLevel::PulledUp &&
               p[BrickPins::SpareTouch] == PinLevel::PulledUp;
    });
    EXPECT_EQ(levels(pins, {BrickPins::FinishTouch, BrickPins::SpareTouch}), "PP");
    EXPECT_EQ(levels(pins, {BrickPins::RightEnable, BrickPins::RightForward,
                            BrickPins::RightBackward, BrickPins::LeftEnable, BrickPins::Lamp}),
              "LLLLL");
    form.Terminate();
}

// A maker who opens the board as a brick's serial port: the status line
// says what the board speaks and which port name to use.
TEST_F(GameOnTheBoard, SaysOnASerialPortThatTheBoardSpeaksFirmata) {
    // Patient enough for the sketch's start on a loaded machine.
    static constexpr link::LinkTimings SerialTimings{500ms, 100ms, 500ms, 1000ms, 15000ms};
    Form& form = startUp("serial:emulated@57600", [this](const link::PortName& name) {
        return std::make_unique<link::StreamConnection>(std::make_unique<BoardStream>(*board_),
                                                        name.text, SerialTimings);
    });
    const std::string status = form.controls().text(Control::txtResult);
    EXPECT_NE(status.find("Brick not responding: the board speaks Firmata; use firmata:emulated"),
              std::string::npos)
        << status;
    form.Terminate();
}

// A command text and the pins it leaves: ENA IN1 IN2, ENB IN3 IN4, lamp,
// H high, L low; none for a command that changes no pin.
struct PinStep {
    const char* command;
    const char* levels;
};

struct PinCase {
    const char* name;
    // Each step that leaves pins leaves them different from the last, so
    // that a wait cannot end on what an earlier command left.
    std::vector<PinStep> steps;
};

class EachCommand : public FirmataOnTheBoard, public ::testing::WithParamInterface<PinCase> {};

TEST_P(EachCommand, LeavesThePinsAsTheBrickWould) {
    library_->OpenLink("firmata:emulated");
    const auto pinsNow = [](const auto& p) {
        return levels(p, {BrickPins::RightEnable, BrickPins::RightForward, BrickPins::RightBackward,
                          BrickPins::LeftEnable, BrickPins::LeftForward, BrickPins::LeftBackward,
                          BrickPins::Lamp});
    };
    std::string before =
        pinsNow(pinsOnceThey([&](const auto& p) { return pinsNow(p) == "LLLLLLL"; }));
    for (const auto& [text, want] : GetParam().steps) {
        command(text);
        if (!want)
            continue;
        ASSERT_NE(before, want) << "a wait for pins already so proves nothing";
        before = pinsNow(pinsOnceThey([&](const auto& p) { return pinsNow(p) == want; }));
        EXPECT_EQ(before, want) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EachCommand,
    ::testing::Values(PinCase{"rightOnForwards", {{"out 2,1", "HHLLLLL"}}},
                      PinCase{"rightOnBackwards", {{"dir 0,1", nullptr}, {"out 2,1", "HLHLLLL"}}},
                      PinCase{"rightBrakes", {{"out 2,1", "HHLLLLL"}, {"out 1,1", "HLLLLLL"}}},
                      PinCase{"rightFloats", {{"out 2,1", "HHLLLLL"}, {"out 0,1", "LLLLLLL"}}},
                      PinCase{"leftOnForwards", {{"out 2,2", "LLLHHLL"}}},
                      PinCase{"leftTurnsAroundWhileOn",
                              {{"out 2,2", "LLLHHLL"}, {"dir 0,2", "LLLHLHL"}}},
                      PinCase{"bothBackwards", {{"dir 0,3", nullptr}, {"out 2,3", "HLHHLHL"}}},
                      PinCase{"lampOn", {{"out 2,4", "LLLLLLH"}}},
                      PinCase{"lampOff", {{"out 2,4", "LLLLLLH"}, {"out 1,4", "LLLLLLL"}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FirmataOnTheBoard, ReadsTheLightSensorInEitherMode) {
    library_->OpenLink("firmata:emulated");
    for (const int percent : {0, 20, 44, 50, 80, 100}) {
        board_->setInputs({percent, false, false});
        command("senm 1,4,0");
        const std::int32_t reading = pollUntil(1, percent, 1);
        EXPECT_NEAR(reading, percent, 1) << percent;
        command("senm 1,1,0");
        EXPECT_EQ(command("poll 9,1"), reading >= 50 ? 1 : 0) << percent;
    }
}

TEST_F(FirmataOnTheBoard, ReadsEachTouchWhilePressed) {
    library_->OpenLink("firmata:emulated");
    command("senm 0,1,0");
    command("senm 2,1,0");
    struct Touch {
        bool finish;
        bool spare;
    };
    for (const Touch touch : {Touch{false, false}, Touch{true, false}, Touch{false, true},
                              Touch{true, true}, Touch{false, false}}) {
        board_->setInputs({50, touch.finish, touch.spare});
        EXPECT_EQ(pollUntil(2, touch.finish ? 1 : 0), touch.finish ? 1 : 0);
        EXPECT_EQ(pollUntil(0, touch.spare ? 1 : 0), touch.spare ? 1 : 0);
    }
    command("senm 2,4,0");
    board_->setInputs({50, true, false});
    EXPECT_EQ(pollUntil(2, 100), 100);
}

TEST_F(FirmataOnTheBoard, LeavesEveryOutputOffWhenTheLinkCloses) {
    library_->OpenLink("firmata:emulated");
    command("out 2,7");
    // The board takes the writes one by one: wait for the last of them.
    pinsOnceThey([](const auto& p) {
        return levels(p, {BrickPins::RightEnable, BrickPins::RightForward, BrickPins::LeftEnable,
                          BrickPins::LeftForward, BrickPins::Lamp}) == "HHHHH";
    });
    for (const auto& output : board_->outputs().outputs)
        EXPECT_TRUE(output.on);
    library_->CloseLink();
    const auto outputPins = [](const auto& p) {
        return levels(p, {BrickPins::RightForward, BrickPins::RightBackward, BrickPins::LeftForward,
                          BrickPins::LeftBackward, BrickPins::Lamp, BrickPins::Buzzer});
    };
    EXPECT_EQ(outputPins(pinsOnceThey([&](const auto& p) { return outputPins(p) == "LLLLLL"; })),
              "LLLLLL");
    for (const auto& output : board_->outputs().outputs)
        EXPECT_FALSE(output.on);
}

TEST_F(FirmataOnTheBoard, ARunGoesOnOnceAnUnpluggedBoardIsPluggedInAgain) {
    library_->OpenLink("firmata:emulated");
    command("senm 1,1,0");
    board_->setInputs({80, false, false});
    // The run's ticks, each one "out 2,3" and a poll, as long as it takes.
    const auto tick = [this]() -> std::optional<std::int32_t> {
        try {
            command("out 2,3");
            return command("poll 9,1");
        } catch (const Failure& failure) {
            EXPECT_TRUE(failure.code() == link::LinkError::LinkLost ||
                        failure.code() == link::LinkError::NotResponding)
                << failure.description();
            return std::nullopt;
        }
    };
    ASSERT_TRUE(tick());
    const auto bothEnabled = [](const auto& p) {
        return levels(p, {BrickPins::RightEnable, BrickPins::LeftEnable}) == "HH";
    };
    EXPECT_EQ(levels(pinsOnceThey(bothEnabled), {BrickPins::RightEnable, BrickPins::LeftEnable}),
              "HH");

    board_->stop();
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    board_->start();
    board_->setInputs({80, false, false});
    std::optional<std::int32_t> reading;
    for (const auto giveUp = Clock::now() + 60s; !reading && Clock::now() < giveUp;) {
        std::this_thread::sleep_for(150ms);
        reading = tick();
    }
    ASSERT_TRUE(reading) << "the run did not go on";
    // What the brick was told before holds: the light reads as a boolean.
    EXPECT_EQ(*reading, 1);
    const auto rightForwards = [](const auto& p) {
        return levels(p, {BrickPins::RightEnable, BrickPins::RightForward}) == "HH";
    };
    EXPECT_EQ(
        levels(pinsOnceThey(rightForwards), {BrickPins::RightEnable, BrickPins::RightForward}),
        "HH");
}

} // namespace
} // namespace stiromat::test

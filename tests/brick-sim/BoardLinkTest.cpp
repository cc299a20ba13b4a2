// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own pieces against firmware on the emulated board, over the
// pseudo-terminal brick-sim makes: the brick-control library's serial
// backend with the brick firmware, and a whole run on the straight test
// course, from Start through the finish gate to its entry in the list,
// steered by a stick held forwards, with the brick firmware and with the
// stock StandardFirmata sketch.

#include "ServedBoard.h"
#include "support/StandardFirmata.h"

#include "base/ClockInterface.h"
#include "base/Failure.h"
#include "base/HelpInterface.h"
#include "base/JoystickInterface.h"
#include "base/MessageBoxInterface.h"
#include "form/Form.h"
#include "link/BrickLibraryFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace stiromat::test {
namespace {

// The library as the game has it, but for its waits on the board: the
// emulated board answers as fast as a real one only while it has a
// processor to itself, and on a busy machine it may be late. What these
// cases try is the whole way from the game to the model, not the bounds.
std::unique_ptr<tarn> patientLibrary() {
    link::LinkTimings timings;
    timings.reply = 5s;
    timings.open = 5s;
    timings.peerStart = 10s;
    timings.firmataStart = 15s;
    return link::makeBrickLibraryWith(timings);
}

std::int32_t command(tarn& library, std::string text) {
    std::int32_t first = 2;
    std::int32_t second = 0;
    return library.SendCommand(text, first, second, OptionalValue::Omitted);
}

class BoardThroughTheGame : public ::testing::Test {
protected:
    void SetUp() override { startBrickSim(ServedBoard::Window::None); }

    void startBrickSim(ServedBoard::Window window) {
        if (!built(BRICK_HEX))
            GTEST_SKIP() << "the brick firmware was not built";
        served_.emplace(BRICK_HEX, ServedBoard::Log::Quiet, window);
        ASSERT_FALSE(served_->device.empty()) << "brick-sim gave no device";
        port_ = "serial:" + served_->device;
    }

    std::optional<ServedBoard> served_;
    std::string port_;
};

TEST_F(BoardThroughTheGame, TheSerialBackendDrivesTheFirmware) {
    auto library = patientLibrary();
    library->OpenLink(port_);
    EXPECT_EQ(library->QueryValue(6), 6);
    library->SelectBrickKind(5);
    EXPECT_EQ(library->QueryValue(6), 5);
    EXPECT_EQ(library->QueryValue(3), 1);
    EXPECT_EQ(command(*library, "senm 2,1,0"), 0);
    // The model starts on the track, 80 percent bright, give or take the
    // sensor's noise.
    EXPECT_NEAR(command(*library, "poll 9,1"), 80, 5);
    EXPECT_EQ(command(*library, "poll 9,2"), 0);
    try {
        command(*library, "out 2,8");
        FAIL() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), static_cast<std::int32_t>(0x80040305));
        EXPECT_EQ(failure.description(), "output mask not 0..7");
        EXPECT_EQ(failure.helpFile(), "Tarn.hlp");
    }
    // Opening the port again resets the board, as it resets an Uno: the
    // kind is the firmware's own again.
    library->CloseLink();
    library->OpenLink(port_);
    EXPECT_EQ(library->QueryValue(6), 6);
}

class BoardBesideTheWindow : public BoardThroughTheGame {
protected:
    void SetUp() override { startBrickSim(ServedBoard::Window::Offscreen); }
};

TEST_F(BoardBesideTheWindow, DrivesTheModelIntoTheFinishGate) {
    auto library = patientLibrary();
    library->OpenLink(port_);
    EXPECT_EQ(command(*library, "senm 2,1,0"), 0);
    // 124 cm at 30 cm/s, moved on by the window's event loop: more than
    // 3.5 s however fast the machine, and on a busy one it takes longer.
    // The wheels are switched on again with every poll, as the game does
    // each tick: on a machine so busy that a second passes between two
    // requests the firmware stops them, as it should.
    const auto started = std::chrono::steady_clock::now();
    bool reached = false;
    while (!reached && std::chrono::steady_clock::now() - started < 60s) {
        EXPECT_EQ(command(*library, "out 2,3"), 0);
        std::this_thread::sleep_for(100ms);
        reached = command(*library, "poll 9,2") != 0;
    }
    ASSERT_TRUE(reached) << "the model did not reach the finish gate";
    EXPECT_GT(std::chrono::steady_clock::now() - started, 3500ms);
    EXPECT_EQ(command(*library, "out 1,3"), 0);
    EXPECT_TRUE(served_->program.running());
}

class SilentMessageBox : public MessageBoxInterface {
public:
    void show(const std::string&, const std::string&) override {}
};

class NoHelp : public HelpInterface {
public:
    void showHelp(const std::string&, int) override {}
};

// Ten in the morning when the test began, going on with the wall clock
// that the emulated board follows.
class MorningClock : public ClockInterface {
public:
    TimeOfDay now() override {
        const auto seconds = 10 * 3600 + std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::steady_clock::now() - start_)
                                             .count();
        return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60)};
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Pushed straight forwards, where the straight course has its finish.
class ForwardsStick : public JoystickInterface {
public:
    std::optional<JoystickReading> read() override { return JoystickReading{32728, 0}; }
};

// Plays a whole run through the game's own form and the real library on a
// port: Start, ticks on the wall clock as the board runs, the finish gate,
// one entry in the list.
void playAWholeRun(const std::string& port) {
    ::setenv("TARN_PORT", port.c_str(), 1);
    SilentMessageBox messageBox;
    NoHelp help;
    MorningClock clock;
    ForwardsStick stick;
    Form form({[] { return patientLibrary(); }, messageBox, help, clock, stick});
    form.Load();
    form.Activate();
    ::unsetenv("TARN_PORT");
    EXPECT_EQ(form.controls().text(Control::txtResult), "Ok");
    form.typed(Control::Text3, "Ada Peeters");
    form.typed(Control::Text4, "Kerkstraat 1");
    form.typed(Control::Text5, "1234 AB Orn");
    form.clickStart();
    ASSERT_TRUE(form.controls().timerEnabled());

    // On a machine so busy that a second passes between two of its
    // requests, the firmware stops the wheels until the next tick, and a
    // model left standing in the gate for a second is carried back to the
    // start: it may take a few tries.
    const auto giveUp = std::chrono::steady_clock::now() + 120s;
    while (form.controls().timerEnabled() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(150ms);
        form.timer();
    }
    const Controls& controls = form.controls();
    ASSERT_FALSE(controls.timerEnabled())
        << "the run did not reach the finish; status " << controls.text(Control::txtResult);
    // 124 cm at 30 cm/s, and the ticks around it: never less, and on a
    // busy machine more.
    const int seconds = std::stoi(controls.text(Control::LblTijd));
    const int points = std::stoi(controls.text(Control::LblPunt));
    EXPECT_GE(seconds, 3);
    EXPECT_EQ(points, 0) << "the track is bright all the way";
    ASSERT_EQ(controls.list1().size(), 1u);
    EXPECT_EQ(controls.list1().last(),
              std::to_string(1000 - seconds - points) + "  Ada Peeters Kerkstraat 1 1234 AB Orn");
    form.Terminate();
}

TEST_F(BoardThroughTheGame, AWholeRunEndsInTheFinishGateWithOneEntry) {
    playAWholeRun(port_);
}

// The stock StandardFirmata sketch on the same board, over a firmata: port:
// the library carries out each command on the board's pins itself.
TEST(FirmataThroughTheGame, AWholeRunEndsInTheFinishGateWithOneEntry) {
    const FetchedImage& firmata = standardFirmata();
    if (firmata.path.empty())
        GTEST_SKIP() << firmata.reason;
    ServedBoard served(firmata.path, ServedBoard::Log::Quiet);
    ASSERT_FALSE(served.device.empty()) << "brick-sim gave no device";
    playAWholeRun("firmata:" + served.device);
}

} // namespace
} // namespace stiromat::test

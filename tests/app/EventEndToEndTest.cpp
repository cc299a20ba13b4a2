// SPDX-License-Identifier: GPL-3.0-or-later
// The real game with an event record, on a virtual X screen against a
// scripted brick whose finish sensor reports the finish at once: killed
// the moment its finish shows the congratulation, the run is in the
// record and in the list of the next start, which goes on adding runs;
// a file that is not a record, a damaged or newer one, and a second game
// on the record are refused before the window opens, with one message
// naming the file and the cause, and the file is left as it was; a signal
// while the refusal shows ends the game as its OK does.

#include "event/Connection.h"
#include "event/GameRecord.h"
#include "event/RecordReader.h"
#include "event/RecordWriter.h"
#include "event/RunStamp.h"
#include "event/StationLock.h"
#include "form/Form.h"
#include "support/FakeBrick.h"
#include "support/FakeServices.h"
#include "support/FinishingBrick.h"
#include "support/GameOnScreen.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* GameTitle = GameOnScreen::GameTitle;
constexpr const char* BoxTitle = "Stiromat";

// The lines the game itself wrote to standard error, without Qt's own.
std::string saidByTheGame(const std::string& errors) {
    std::string said;
    for (std::size_t at = 0; at < errors.size();) {
        const std::size_t end = std::min(errors.find('\n', at), errors.size());
        if (errors.compare(at, 10, "stiromat: ") == 0)
            said += errors.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return said;
}

class EventEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.running()) << "Xvfb did not start";
        ASSERT_TRUE(folder.valid());
    }

    std::unique_ptr<ChildProcess> startGame(const std::vector<std::string>& arguments,
                                            const std::string& port) {
        return screen.startGame({"TARN_PORT=" + port}, arguments, ChildProcess::Errors::Captured);
    }

    std::size_t runsInRecord() {
        try {
            return event::RecordReader(path).runs().size();
        } catch (const Failure&) {
            return 0;
        }
    }

    GameOnScreen screen;
    XDisplay& display = screen.display();
    TempFolder folder;
    const std::string path = folder.file("fair/event.stiromat");
};

TEST_F(EventEndToEndTest, ARunKilledRightAfterItsFinishIsInTheNextStartsList) {
    {
        const auto brick = finishingBrick();
        const auto game = startGame({"--event", path, "--station", "hal-1"}, brick->portName());
        const auto window = screen.settled(GameTitle, 30s);
        ASSERT_TRUE(window) << "no game window";
        screen.enterPlayerAndPressStart(window->place);
        // The congratulation opens once the run is saved; the list shows
        // the entry only after it is closed.
        ASSERT_TRUE(display.findWindow(BoxTitle, 20s)) << "no congratulation";
        ::kill(game->pid(), SIGKILL);
        ASSERT_TRUE(game->waitForEnd(10s));
    }
    const auto runs = event::RecordReader(path).runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "Anna");
    EXPECT_EQ(runs[0].streetAndNumber, "Dorpsstraat 1");
    EXPECT_EQ(runs[0].postcodeAndTown, "1234 AB Ergens");
    EXPECT_EQ(runs[0].station, "hal-1");
    EXPECT_EQ(runs[0].score, 1000 - runs[0].seconds - runs[0].points);

    {
        // The list a start makes from the record.
        FakeMessageBox messageBox;
        FakeHelp help;
        FakeClock clock;
        FakeJoystick joystick;
        event::GameRecord record(path, "hal-1");
        Form form({[] { return std::make_unique<FakeBrick>(); }, messageBox, help, clock, joystick,
                   record});
        form.Load();
        ASSERT_EQ(form.controls().list1().size(), 1u);
        EXPECT_EQ(form.controls().list1().at(0),
                  std::to_string(runs[0].score) + "  Anna Dorpsstraat 1 1234 AB Ergens");
    }

    // The killed game's record takes the next start's runs after its own.
    const auto brick = finishingBrick();
    const auto game = startGame({"--event", path, "--station", "hal-1"}, brick->portName());
    const auto window = screen.settled(GameTitle, 30s);
    ASSERT_TRUE(window) << "no game window after the restart: " << game->readErrors(100ms);
    screen.enterPlayerAndPressStart(window->place);
    for (const auto deadline = Clock::now() + 20s; runsInRecord() < 2 && Clock::now() < deadline;)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(runsInRecord(), 2u);
    ::kill(game->pid(), SIGKILL);
    game->waitForEnd(10s);
}

struct Refusal {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* cause;
    // Whether the refusal comes before even a lock file is made beside it.
    bool nothingBeside;
};

class EventRefusalTest : public EventEndToEndTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EventRefusalTest, IsRefusedBeforeTheWindowWithOneMessageAndTheFileUntouched) {
    std::filesystem::create_directories(folder.file("fair"));
    GetParam().make(path);
    const std::string before = fileBytes(path);

    // Refused before it would reach for a brick.
    const auto game = startGame({"--event", path}, "sim");
    const auto box = display.findWindow(BoxTitle, 30s);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_FALSE(display.findWindow(GameTitle, 0ms)) << "the game window opened";
    display.askToClose(*box);
    const std::optional<int> status = game->waitForEnd(10s);
    ASSERT_TRUE(status) << "the game did not end after the message";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(saidByTheGame(game->readErrors(1s)),
              "stiromat: " + path + ": " + std::string(GetParam().cause) + "\n");

    EXPECT_EQ(fileBytes(path), before);
    if (GetParam().nothingBeside) {
        EXPECT_FALSE(std::filesystem::exists(event::StationLock::lockPath(path)));
    }
}

void makeRecord(const std::string& path, int runs) {
    event::RecordWriter writer(path);
    std::vector<event::Run> all;
    for (int n = 0; n < runs; ++n)
        all.push_back({event::newRunId(), "hal-1", "Speler " + std::to_string(n), "Straat 1",
                       "1234 Orn", 40, 0, 960, "2024-05-04T09:30:12.345Z"});
    writer.append(all);
}

const Refusal refusals[] = {
    {"NotARecord", [](const std::string& path) { writeFile(path, "naam;score\nAnna;950\n"); },
     "it is not an event record (not an SQLite database)", true},
    {"NewerVersion",
     [](const std::string& path) {
         makeRecord(path, 2);
         event::Connection raw(path, event::Connection::Access::ReadWrite);
         raw.execute("PRAGMA user_version = 7");
         raw.execute("PRAGMA wal_checkpoint(TRUNCATE)");
     },
     "it was made by a newer version of Stiromat (record version 7; this one knows up to 1)", true},
    {"Damaged",
     [](const std::string& path) {
         makeRecord(path, 300);
         std::string bytes = fileBytes(path);
         bytes.replace(4096, 200, std::string(200, 'Z'));
         writeFile(path, bytes);
     },
     "the record is damaged", false},
};

INSTANTIATE_TEST_SUITE_P(Files, EventRefusalTest, ::testing::ValuesIn(refusals),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A logout while the refusal shows: the game ends as if OK were pressed.
TEST_F(EventEndToEndTest, ASignalWhileARefusalShowsEndsTheGameAsOkDoes) {
    std::filesystem::create_directories(folder.file("fair"));
    writeFile(path, "naam;score\nAnna;950\n");
    const auto game = startGame({"--event", path}, "sim");
    ASSERT_TRUE(display.findWindow(BoxTitle, 30s)) << "no message box";
    ::kill(game->pid(), SIGTERM);
    const std::optional<int> status = game->waitForEnd(20s);
    if (!status)
        ::kill(game->pid(), SIGKILL);
    ASSERT_TRUE(status) << "the game did not end on SIGTERM with the refusal open";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
}

TEST_F(EventEndToEndTest, ASecondGameOnTheRecordIsRefused) {
    const auto firstBrick = finishingBrick();
    const auto first = startGame({"--event", path, "--station", "hal-1"}, firstBrick->portName());
    ASSERT_TRUE(display.findWindow(GameTitle, 30s)) << "no game window";

    const auto second = startGame({"--event", path, "--station", "hal-2"}, "sim");
    const auto box = display.findWindow(BoxTitle, 30s);
    ASSERT_TRUE(box) << "no message box";
    display.askToClose(*box);
    const std::optional<int> status = second->waitForEnd(10s);
    ASSERT_TRUE(status) << "the second game did not end after the message";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(saidByTheGame(second->readErrors(1s)),
              "stiromat: " + path + ": it is in use by the game at station hal-1 (process " +
                  std::to_string(first->pid()) + "); one game per record\n");
    EXPECT_TRUE(first->running());
}

} // namespace
} // namespace stiromat::test

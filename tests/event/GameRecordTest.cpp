// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window routines over a real record in a temporary folder:
// after a restart the list holds every run of the event; a run the record
// cannot take (file moved away, made read-only, locked by another program,
// a full disk) is listed, said to be unsaved and why, and saved in order
// at the next finish or between runs once the cause is gone; a removed
// record is never made again; one game per record; what still waits as
// the game ends is rescued, and taken back by a later start, each run once.

#include "event/GameRecord.h"
#include "LockHolder.h"
#include "Runs.h"
#include "event/Connection.h"
#include "event/RecordReader.h"
#include "event/RecordWriter.h"
#include "event/RescueFile.h"
#include "form/Form.h"
#include "support/FakeBrick.h"
#include "support/FakeServices.h"
#include "support/FullDisk.h"
#include "support/RecordTrouble.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace stiromat::test {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// A game started on the record: the window's routines over fakes of the
// world, and a real record.
struct Game {
    Game(const std::string& path, const std::string& station)
        : record(path, station), form({[this] {
                                           auto made = std::make_unique<FakeBrick>();
                                           brick = made.get();
                                           return made;
                                       },
                                       messageBox, help, clock, joystick, record}) {
        form.Load();
        form.Activate();
        // The finish sensor reports the finish at the first tick.
        brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 0; };
    }

    // A run of the player from start to finish, taking this many seconds.
    void play(const std::string& name, int seconds) {
        form.typed(Control::Text3, name);
        form.typed(Control::Text4, "Kerkstraat " + std::to_string(seconds));
        form.typed(Control::Text5, "1234 AB Orn");
        form.clickStart();
        clock.advance(seconds);
        form.timer();
        EXPECT_FALSE(form.controls().timerEnabled()) << name << " did not finish";
    }

    std::vector<std::string> list() {
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < form.controls().list1().size(); ++i)
            entries.push_back(form.controls().list1().at(i));
        return entries;
    }
    const std::string& status() { return form.controls().text(Control::txtResult); }

    FakeMessageBox messageBox;
    FakeHelp help;
    FakeClock clock;
    FakeJoystick joystick;
    FakeBrick* brick = nullptr;
    event::GameRecord record;
    Form form;
};

class GameRecordTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.valid()); }

    std::vector<std::string> namesInRecord() {
        std::vector<std::string> names;
        for (const event::Run& run : event::RecordReader(path).runs())
            names.push_back(run.name);
        return names;
    }

    TempFolder folder;
    const std::string path = folder.file("fair/event.stiromat");
};

TEST_F(GameRecordTest, ARestartListsEveryRunOfTheEvent) {
    std::vector<std::string> before;
    {
        Game game(path, "hal-1");
        for (const auto& [name, seconds] : std::vector<std::pair<std::string, int>>{
                 {"Anna", 50}, {"Bram", 62}, {"Anna", 50}, {"Zoë", 9}, {"Kees", 905}})
            game.play(name, seconds);
        before = game.list();
        EXPECT_EQ(game.status(), "Ok");
    }
    Game again(path, "hal-1");
    EXPECT_EQ(again.list(), before);
    again.play("Mo", 70);

    const auto runs = event::RecordReader(path).runs();
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[1].name, "Bram");
    EXPECT_EQ(runs[1].streetAndNumber, "Kerkstraat 62");
    EXPECT_EQ(runs[1].postcodeAndTown, "1234 AB Orn");
    EXPECT_EQ(runs[1].seconds, 62);
    EXPECT_EQ(runs[1].points, 10);
    EXPECT_EQ(runs[1].score, 928);
    EXPECT_EQ(runs[5].name, "Mo");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].station, "hal-1");
        if (i > 0) {
            EXPECT_NE(runs[i].runId, runs[i - 1].runId);
            EXPECT_LE(runs[i - 1].finished, runs[i].finished);
        }
    }
}

struct Trouble {
    const char* name;
    // Makes the record refuse writes; gives what mends it.
    std::function<std::function<void()>(const std::string&)> cause;
    const char* line;
    bool savedBetweenRuns;
};

class TroubleTest : public GameRecordTest, public ::testing::WithParamInterface<Trouble> {};

TEST_P(TroubleTest, UnsavedRunsAreListedSaidAndSavedInOrderOnceMended) {
    Game game(path, "hal-1");
    game.play("Anna", 50);
    const std::function<void()> mend = GetParam().cause(path);

    game.play("Bram", 60);
    EXPECT_EQ(game.list().size(), 2u);
    EXPECT_EQ(game.status(), std::string(GetParam().line));
    game.play("Cor", 70);
    EXPECT_EQ(game.list().size(), 3u);
    EXPECT_THAT(game.status(), HasSubstr("Run not saved (2 runs wait): "));

    mend();
    if (GetParam().savedBetweenRuns) {
        game.form.saveWaitingRuns();
        EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Anna", "Bram", "Cor"}));
    } else {
        game.play("Dirk", 80);
        EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Anna", "Bram", "Cor", "Dirk"}));
    }
    EXPECT_EQ(game.status(), "Saved 2 runs that waited");
}

const Trouble troubles[] = {
    {"MovedAway", [](const std::string& path) { return moveAway(path); },
     "Error 35 Run not saved: the record file is gone", true},
    {"MadeReadOnly", [](const std::string& path) { return makeReadOnly(path); },
     "Error 4B Run not saved: the record is read-only", false},
    {"LockedByAnotherProgram",
     [](const std::string& path) {
         auto holder = std::make_shared<LockHolder>(path);
         EXPECT_TRUE(holder->holding());
         return std::function<void()>([holder]() mutable { holder.reset(); });
     },
     "Error 46 Run not saved: another program holds the record locked", true},
    {"DiskFull",
     [](const std::string& path) {
         auto full = std::make_shared<FullDisk>(path + "-wal");
         return std::function<void()>([full] { full->lift(); });
     },
     "Error 3D Run not saved: the disk is full", false},
};

INSTANTIATE_TEST_SUITE_P(Causes, TroubleTest, ::testing::ValuesIn(troubles),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(GameRecordTest, ARemovedRecordIsNeverMadeAgain) {
    Game game(path, "hal-1");
    std::filesystem::copy_file(path, folder.file("copy"));
    game.play("Anna", 50);
    std::filesystem::remove(path);
    game.play("Bram", 60);
    EXPECT_EQ(game.status(), "Error 35 Run not saved: the record file is gone");
    game.form.saveWaitingRuns();
    EXPECT_FALSE(std::filesystem::exists(path));

    // Put back from a copy made before: the run that waited goes in.
    std::filesystem::copy_file(folder.file("copy"), path);
    game.form.saveWaitingRuns();
    EXPECT_EQ(namesInRecord(), std::vector<std::string>{"Bram"});
    EXPECT_EQ(game.status(), "Saved 1 run that waited");
}

TEST_F(GameRecordTest, ARecordPutInPlaceOfItsOwnIsFollowedBetweenRunsWithoutAWord) {
    Game game(path, "hal-1");
    game.play("Anna", 50);
    const std::string other = folder.file("other.stiromat");
    event::RecordWriter(other).append(event::Run{"2f1d7c3e-0d6a-4c4e-9a51-5b8d1f0e7a21", "hal-1",
                                                 "Bram", "", "", 60, 0, 940,
                                                 "2026-05-04T09:30:12.345Z"});
    std::filesystem::rename(other, path);

    // Between runs the game opens the record now at the path, and says so
    // to whatever else reads it; the line stays as it was.
    EXPECT_TRUE(game.record.saveWaiting().reopened);
    EXPECT_FALSE(game.record.saveWaiting().reopened);
    EXPECT_EQ(game.status(), "Ok");
    game.play("Chris", 55);
    EXPECT_EQ(game.status(), "Ok");
    EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Bram", "Chris"}));

    // Removed, nothing is said between runs, and the record put back is
    // followed as well.
    std::filesystem::copy_file(path, folder.file("copy"));
    std::filesystem::remove(path);
    const RecordReport gone = game.record.saveWaiting();
    EXPECT_FALSE(gone.failure);
    EXPECT_FALSE(gone.reopened);
    std::filesystem::copy_file(folder.file("copy"), path);
    EXPECT_TRUE(game.record.saveWaiting().reopened);
}

TEST_F(GameRecordTest, ARecordReplacedWhileTheOldIsStillReadIsFollowedOnceItIsLetGo) {
    Game game(path, "hal-1");
    game.play("Anna", 50);
    // Another program in the middle of reading the old file keeps its log
    // from emptying; a file opened at the path now would take in its pages.
    auto reader = std::make_unique<event::Connection>(path, event::Connection::Access::ReadOnly);
    reader->execute("BEGIN");
    EXPECT_EQ(reader->number("SELECT count(*) FROM runs"), 1);
    const std::string other = folder.file("other.stiromat");
    event::RecordWriter(other).append(event::Run{"5c0f2d9e-8a43-4b7e-9d1c-2e6f3a8b4c10", "hal-1",
                                                 "Bram", "", "", 60, 0, 940,
                                                 "2026-05-04T09:30:12.345Z"});
    std::filesystem::rename(other, path);

    const RecordReport held = game.record.saveWaiting();
    EXPECT_FALSE(held.reopened);
    reader.reset();
    EXPECT_TRUE(game.record.saveWaiting().reopened);
    game.play("Chris", 55);
    EXPECT_EQ(game.status(), "Ok");
    EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Bram", "Chris"}));
}

TEST_F(GameRecordTest, ARecordReadOnlyAtTheStartIsListedAndWrittenOnceAllowed) {
    {
        Game game(path, "hal-1");
        game.play("Anna", 50);
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const std::string bytes = fileBytes(path);
    Game game(path, "hal-1");
    EXPECT_EQ(game.list().size(), 1u);
    game.play("Bram", 60);
    EXPECT_EQ(game.status(), "Error 4B Run not saved: the record is read-only");
    EXPECT_EQ(fileBytes(path), bytes);

    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    game.form.saveWaitingRuns();
    EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Anna", "Bram"}));
}

// As the game ends: what the last try cannot save goes to the rescue file,
// and a later start takes it back, each run once.
TEST_F(GameRecordTest, RunsThatStillWaitAtTheEndAreRescuedAndTakenBackOnce) {
    event::RescueFile file(folder.file("state"), path);
    std::vector<event::Run> rescued;
    {
        Game game(path, "hal-1");
        game.play("Anna", 50);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        game.play("Bram", 60);
        game.play("Cor", 70);
        const event::RescueReport report = game.record.rescue(&file);
        EXPECT_EQ(report.saved, 0u);
        EXPECT_EQ(report.rescued, 2u);
        EXPECT_FALSE(report.failure);
        EXPECT_EQ(game.record.saveWaiting().waiting, 0u) << "the rescued runs still wait";
        rescued = file.runs();
    }
    ASSERT_EQ(rescued.size(), 2u);
    EXPECT_EQ(rescued[0].name, "Bram");
    EXPECT_EQ(rescued[1].name, "Cor");
    EXPECT_EQ(namesInRecord(), std::vector<std::string>{"Anna"});

    // Refused by a record still read-only: nothing added.
    {
        event::GameRecord record(path, "hal-1");
        EXPECT_THAT(failureOf([&] { record.takeIn(rescued); }),
                    HasSubstr(path + ": the record is read-only"));
    }
    EXPECT_EQ(namesInRecord(), std::vector<std::string>{"Anna"});

    // One of them got in meanwhile (an earlier take-in that ended early).
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    event::RecordWriter(path).append(rescued[0]);
    event::GameRecord record(path, "hal-1");
    EXPECT_EQ(record.takeIn(rescued), 1u);
    EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Anna", "Bram", "Cor"}));
    EXPECT_EQ(record.runsSoFar().size(), 3u);
    EXPECT_EQ(record.runsSoFar()[2].name, "Cor");
}

TEST_F(GameRecordTest, TheLastTrySavesWhatItCanAndRescuesNothingThen) {
    event::RescueFile file(folder.file("state"), path);
    Game game(path, "hal-1");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    game.play("Anna", 50);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    const event::RescueReport report = game.record.rescue(&file);
    EXPECT_EQ(report.saved, 1u);
    EXPECT_EQ(report.rescued, 0u);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(namesInRecord(), std::vector<std::string>{"Anna"});
}

TEST_F(GameRecordTest, ASecondGameOnTheRecordIsRefused) {
    Game first(path, "hal-1");
    first.play("Anna", 50);
    EXPECT_THAT(failureOf([&] { event::GameRecord second(path, "hal-2"); }),
                HasSubstr(path + ": it is in use by the game at station hal-1 (process "));
    first.play("Bram", 60);
    EXPECT_EQ(namesInRecord(), (std::vector<std::string>{"Anna", "Bram"}));
}

} // namespace
} // namespace stiromat::test

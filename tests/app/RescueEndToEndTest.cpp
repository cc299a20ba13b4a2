// SPDX-License-Identifier: GPL-3.0-or-later
// The real game on a virtual X screen, its event record made read-only
// while it plays, so that its runs wait in memory: standard error hears
// what the error line says of them, once each line; closing its window asks
// first and stays open unless told otherwise; a signal, also with that
// question open, ends it with the runs in a rescue file readable by its
// owner only, which the next start offers and takes back into the record
// (the file then goes), or leaves for a later start when declined or when
// a signal ends the offer.

#include "event/RecordReader.h"
#include "event/RecordWriter.h"
#include "event/RescueFile.h"
#include "event/RunStamp.h"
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
namespace fs = std::filesystem;

constexpr const char* GameTitle = GameOnScreen::GameTitle;
constexpr const char* BoxTitle = "Stiromat";
constexpr auto Patience = 20s;

class RescueEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.running()) << "Xvfb did not start";
        ASSERT_TRUE(folder.valid());
    }

    // On a brick that finishes every run at once, or on the simulator for
    // a game that may end before it reaches for its brick.
    std::unique_ptr<ChildProcess> startGame(bool onBrick = true) {
        brick = onBrick ? finishingBrick() : nullptr;
        return screen.startGame({"TARN_PORT=" + (brick ? brick->portName() : std::string("sim")),
                                 "XDG_STATE_HOME=" + state},
                                {"--event", path, "--station", "hal-1"},
                                ChildProcess::Errors::Captured);
    }

    void allowWrites(bool allowed) {
        fs::permissions(path, allowed ? fs::perms::owner_read | fs::perms::owner_write
                                      : fs::perms::owner_read);
    }

    // Starts the game and finishes a run it cannot save: its record is
    // read-only by then. Gives the game with its window open.
    std::unique_ptr<ChildProcess> gameWithARunWaiting() {
        auto game = startGame();
        const auto window = screen.settled(GameTitle, 30s);
        if (!window) {
            ADD_FAILURE() << "no game window: " << game->readErrors(100ms);
            return game;
        }
        gameWindow = window->window;
        allowWrites(false);
        screen.enterPlayerAndPressStart(window->place);
        // The first finish is a top score; the run was kept, or made to
        // wait, before its box opened.
        const auto box = display.findWindow(BoxTitle, Patience);
        EXPECT_TRUE(box) << "no congratulation";
        if (box)
            closeBox(*box);
        return game;
    }

    void closeBox(XDisplay::Window box) {
        display.askToClose(box);
        for (const auto deadline = Clock::now() + Patience;
             display.findWindow(BoxTitle, 0ms) && Clock::now() < deadline;)
            std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(display.findWindow(BoxTitle, 0ms)) << "the box stayed open";
    }

    static void expectEnded(ChildProcess& game, int status, const std::string& after) {
        const std::optional<int> ended = game.waitForEnd(Patience);
        if (!ended)
            ::kill(game.pid(), SIGKILL);
        ASSERT_TRUE(ended) << "the game still runs after " << after;
        EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == status)
            << "status " << *ended << " after " << after;
    }

    // What the game writes to standard error until it has said this line,
    // or the time is up.
    static std::string errorsUntil(ChildProcess& game, const std::string& line) {
        std::string said;
        for (const auto deadline = Clock::now() + Patience;
             said.find(line) == std::string::npos && Clock::now() < deadline && game.running();)
            said += game.readErrors(100ms);
        return said;
    }

    std::vector<event::Run> inRecord() { return event::RecordReader(path).runs(); }
    event::RescueFile rescueFile() { return event::RescueFile(rescueFolder, path); }

    GameOnScreen screen;
    XDisplay& display = screen.display();
    TempFolder folder;
    const std::string path = folder.file("fair/event.stiromat");
    const std::string state = folder.file("state");
    const std::string rescueFolder = folder.file("state/stiromat/rescue");
    std::unique_ptr<ScriptedPeer> brick;
    XDisplay::Window gameWindow = 0;
};

TEST_F(RescueEndToEndTest, ASignalRescuesTheRunsThatWaitAndTheNextStartTakesThemBack) {
    std::string rescuedId;
    {
        const auto game = gameWithARunWaiting();
        ASSERT_FALSE(HasFailure());
        ::kill(game->pid(), SIGTERM);
        expectEnded(*game, 0, "SIGTERM");
        const std::string said = game->readErrors(1s);
        EXPECT_EQ(said.find(GameOnScreen::PlayerName), std::string::npos) << said;
        EXPECT_EQ(said.find(GameOnScreen::PlayerStreet), std::string::npos) << said;
    }
    EXPECT_TRUE(inRecord().empty());
    ASSERT_TRUE(rescueFile().exists()) << "no rescue file in " << rescueFolder;
    EXPECT_EQ(fs::status(rescueFile().path()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(rescueFolder).permissions(), fs::perms::owner_all);
    const auto rescued = rescueFile().runs();
    ASSERT_EQ(rescued.size(), 1u);
    EXPECT_EQ(rescued[0].name, GameOnScreen::PlayerName);
    EXPECT_EQ(rescued[0].streetAndNumber, GameOnScreen::PlayerStreet);
    EXPECT_EQ(rescued[0].station, "hal-1");

    // Started again with the record writable: the offer's default takes
    // the run in, under its own run id.
    allowWrites(true);
    const auto game = startGame();
    const auto offer = screen.settled(BoxTitle, 30s);
    ASSERT_TRUE(offer) << "no offer of the rescued runs: " << game->readErrors(100ms);
    EXPECT_FALSE(display.findWindow(GameTitle, 0ms)) << "the window opened before the answer";
    display.click(offer->place.x + offer->place.width / 2, offer->place.y + 10);
    display.key("Return", true);
    display.key("Return", false);
    ASSERT_TRUE(display.findWindow(GameTitle, 30s)) << "no game window after the offer";
    const auto runs = inRecord();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], rescued[0]);
    EXPECT_FALSE(rescueFile().exists()) << "the rescue file stayed once taken in";
    ::kill(game->pid(), SIGTERM);
    expectEnded(*game, 0, "SIGTERM");
    EXPECT_FALSE(rescueFile().exists()) << "nothing waited, yet a rescue file was made";
}

// The organiser's terminal keeps what the error line said of the record,
// each line once as it is shown, though the runs are tried every second.
TEST_F(RescueEndToEndTest, StandardErrorHearsEachRecordNoticeOnceAsItIsShown) {
    const auto game = gameWithARunWaiting();
    ASSERT_FALSE(HasFailure());
    const std::string waiting = "stiromat: Error 4B Run not saved: the record is read-only\n";
    const std::string saved = "stiromat: Saved 1 run that waited\n";
    std::string said = errorsUntil(*game, waiting);
    ASSERT_NE(said.find(waiting), std::string::npos) << said;
    said += game->readErrors(3s);
    allowWrites(true);
    said += errorsUntil(*game, saved);
    ASSERT_NE(said.find(saved), std::string::npos) << said;
    said += game->readErrors(3s);
    const auto count = [&said](const std::string& line) {
        std::size_t n = 0;
        for (auto at = said.find(line); at != std::string::npos; at = said.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(waiting), 1u) << said;
    EXPECT_EQ(count(saved), 1u) << said;
    EXPECT_EQ(said.find(GameOnScreen::PlayerName), std::string::npos) << said;
    EXPECT_EQ(said.find(GameOnScreen::PlayerStreet), std::string::npos) << said;
    EXPECT_EQ(inRecord().size(), 1u);
}

// How an offer of rescued runs is left without taking them.
struct Leaving {
    const char* name;
    bool bySignal;
};

class OfferLeftTest : public RescueEndToEndTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(OfferLeftTest, KeepsTheRescueFileForTheNextStart) {
    event::RecordWriter(path).append(std::vector<event::Run>{});
    const event::Run run{
        event::newRunId(),         "hal-1", "Bram", "Kerkstraat 2", "1234 AB Orn", 61, 10, 929,
        "2024-05-04T09:30:12.345Z"};
    rescueFile().keep({run});
    const std::string before = fileBytes(rescueFile().path());

    const auto game = startGame(false);
    const auto offer = display.findWindow(BoxTitle, 30s);
    ASSERT_TRUE(offer) << "no offer: " << game->readErrors(100ms);
    if (GetParam().bySignal) {
        ::kill(game->pid(), SIGTERM);
        expectEnded(*game, 0, "SIGTERM with the offer open");
    } else {
        display.askToClose(*offer);
        ASSERT_TRUE(display.findWindow(GameTitle, 30s)) << "no game window after Not now";
        ::kill(game->pid(), SIGTERM);
        expectEnded(*game, 0, "SIGTERM");
    }
    EXPECT_TRUE(inRecord().empty());
    EXPECT_EQ(fileBytes(rescueFile().path()), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, OfferLeftTest,
                         ::testing::Values(Leaving{"Declined", false}, Leaving{"Signal", true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// How the question on closing with a run waiting is last answered.
struct Answer {
    const char* name;
    // 0: the person chooses to close
    int signal;
};

class CloseQuestionTest : public RescueEndToEndTest,
                          public ::testing::WithParamInterface<Answer> {};

TEST_P(CloseQuestionTest, AsksKeepsTheGameOpenByDefaultAndRescuesOnTheEnd) {
    const auto game = gameWithARunWaiting();
    ASSERT_FALSE(HasFailure());
    display.askToClose(gameWindow);
    auto question = display.findWindow(BoxTitle, Patience);
    ASSERT_TRUE(question) << "closed without a question";
    EXPECT_TRUE(game->running());
    // Dismissed, as by Escape or its own close button: the game stays.
    closeBox(*question);
    EXPECT_TRUE(game->running());
    EXPECT_TRUE(display.findWindow(GameTitle, 0ms));
    // Enter takes the default button.
    display.askToClose(gameWindow);
    const auto asked = screen.settled(BoxTitle, Patience);
    ASSERT_TRUE(asked) << "not asked again";
    display.click(asked->place.x + asked->place.width / 2, asked->place.y + 10);
    display.key("Return", true);
    display.key("Return", false);
    for (const auto deadline = Clock::now() + 5s;
         display.findWindow(BoxTitle, 0ms) && Clock::now() < deadline;)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(game->running());
    EXPECT_TRUE(display.findWindow(GameTitle, 0ms));

    display.askToClose(gameWindow);
    const auto last = screen.settled(BoxTitle, Patience);
    ASSERT_TRUE(last) << "not asked a third time";
    if (GetParam().signal == 0) {
        // The other button, the one the default is not.
        display.click(last->place.x + last->place.width / 2, last->place.y + 10);
        display.key("Tab", true);
        display.key("Tab", false);
        display.key("Return", true);
        display.key("Return", false);
        expectEnded(*game, 0, "closing the game");
    } else {
        ::kill(game->pid(), GetParam().signal);
        expectEnded(*game, 0, std::string(GetParam().name) + " with the question open");
    }
    ASSERT_EQ(rescueFile().runs().size(), 1u);
    EXPECT_TRUE(inRecord().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestionTest,
                         ::testing::Values(Answer{"CloseChosen", 0}, Answer{"SIGHUP", SIGHUP},
                                           Answer{"SIGTERM", SIGTERM}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A logout that takes the display away before any signal comes: Qt ends
// the program at once, and the run is rescued all the same.
TEST_F(RescueEndToEndTest, TheDisplayGoingAwayRescuesTheRunsThatWait) {
    auto own = std::make_unique<GameOnScreen>();
    ASSERT_TRUE(own->running());
    brick = finishingBrick();
    const auto game =
        own->startGame({"TARN_PORT=" + brick->portName(), "XDG_STATE_HOME=" + state},
                       {"--event", path, "--station", "hal-1"}, ChildProcess::Errors::Captured);
    const auto shown = own->settled(GameTitle, 30s);
    ASSERT_TRUE(shown) << "no game window: " << game->readErrors(100ms);
    allowWrites(false);
    own->enterPlayerAndPressStart(shown->place);
    ASSERT_TRUE(own->display().findWindow(BoxTitle, Patience)) << "no congratulation";
    // The person's connection goes first, then the server.
    own.reset();
    const std::optional<int> ended = game->waitForEnd(Patience);
    ASSERT_TRUE(ended) << "the game outlived its display";
    ASSERT_EQ(rescueFile().runs().size(), 1u);
    EXPECT_EQ(rescueFile().runs()[0].name, GameOnScreen::PlayerName);
}

TEST_F(RescueEndToEndTest, ClosingWithNothingWaitingAsksNothing) {
    const auto game = startGame();
    const auto window = screen.settled(GameTitle, 30s);
    ASSERT_TRUE(window) << "no game window";
    screen.enterPlayerAndPressStart(window->place);
    const auto box = display.findWindow(BoxTitle, Patience);
    ASSERT_TRUE(box) << "no congratulation";
    closeBox(*box);
    display.askToClose(window->window);
    expectEnded(*game, 0, "its window closed");
    EXPECT_EQ(inRecord().size(), 1u);
    EXPECT_FALSE(rescueFile().exists());
}

} // namespace
} // namespace stiromat::test

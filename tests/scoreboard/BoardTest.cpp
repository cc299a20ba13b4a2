// SPDX-License-Identifier: GPL-3.0-or-later
// The board: runs ranked best first with shared places for equal scores,
// each run once however often a source hands it on, the best N and the
// latest run highlighted for its time wherever it ranks, also after the
// board starts anew on a record that holds runs already; the runs that
// share the last place without a line there counted, on the board and in
// its JSON.

#include "scoreboard/Board.h"
#include "SampleRuns.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/Ranking.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using test::sampleRun;
using Time = Board::Time;

const Time Start = Time(std::chrono::hours(24 * 365 * 54));

std::vector<std::string> names(const std::vector<BoardRow>& rows) {
    std::vector<std::string> out;
    for (const BoardRow& row : rows)
        out.push_back(std::to_string(row.rank) + " " + row.name);
    return out;
}

TEST(Ranking, BestFirstEqualScoresSharePlacesInTheOrderTheyFinished) {
    const std::vector<event::Run> runs{
        sampleRun("late 900", 900, Start + 3s),  sampleRun("low", -15, Start + 1s),
        sampleRun("early 900", 900, Start + 2s), sampleRun("best", 950, Start + 5s),
        sampleRun("mid", 700, Start + 4s),       sampleRun("first 900", 900, Start),
    };
    std::vector<std::string> order;
    for (const RankedRun& ranked : rankRuns(runs))
        order.push_back(std::to_string(ranked.rank) + " " + ranked.run.name);
    EXPECT_EQ(order, (std::vector<std::string>{"1 best", "2 first 900", "2 early 900", "2 late 900",
                                               "5 mid", "6 low"}));
}

TEST(Board, KeepsEachRunOnceHoweverOftenItIsHandedOn) {
    Board board(10);
    const event::Run ann = sampleRun("Ann", 900, Start);
    EXPECT_TRUE(board.merge({ann, ann}, Start));
    EXPECT_FALSE(board.merge({ann}, Start + 1s));
    // A source may hand the same run on with other details; the first stays.
    event::Run again = ann;
    again.name = "Someone else";
    EXPECT_FALSE(board.merge({again}, Start + 2s));
    EXPECT_EQ(board.size(), 1u);
    EXPECT_EQ(names(board.view(Start + 2s).top), std::vector<std::string>{"1 Ann"});
}

TEST(Board, ShowsTheBestAndHighlightsTheLatestRunForItsTime) {
    Board board(3);
    ASSERT_FALSE(board.merge({}, Start));
    std::vector<event::Run> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(sampleRun("Run " + std::to_string(i), 900 - i * 10, Start + 1s * i));
    board.merge(runs, Start + 10s);
    BoardView view = board.view(Start + 10s);
    EXPECT_EQ(names(view.top), (std::vector<std::string>{"1 Run 0", "2 Run 1", "3 Run 2"}));
    EXPECT_EQ(view.runs, 5u);
    // Of runs that come together the one that finished last is the latest:
    // here it ranks below the best, so it has a line of its own.
    ASSERT_TRUE(view.latest.has_value());
    EXPECT_EQ(view.latest->name, "Run 4");
    EXPECT_EQ(view.latest->rank, 5);
    EXPECT_TRUE(view.latestBelowTop());

    // A new best run is highlighted in its place among the best.
    board.merge({sampleRun("Top", 990, Start + 20s)}, Start + 20s);
    view = board.view(Start + 20s);
    EXPECT_EQ(names(view.top), (std::vector<std::string>{"1 Top", "2 Run 0", "3 Run 1"}));
    EXPECT_TRUE(view.top[0].latest);
    EXPECT_FALSE(view.latestBelowTop());
    EXPECT_EQ(board.highlightEnds(Start + 20s), Start + 20s + Board::HighlightTime);

    // Still at 29.9 s, gone at 30 s, with nothing left to wait for.
    EXPECT_TRUE(board.view(Start + 49900ms).latest.has_value());
    view = board.view(Start + 50s);
    EXPECT_FALSE(view.latest.has_value());
    EXPECT_FALSE(view.top[0].latest);
    EXPECT_FALSE(board.highlightEnds(Start + 50s).has_value());
}

TEST(Board, AtItsFirstLookHighlightsOnlyARunThatHasJustFinished) {
    const std::vector<event::Run> earlier{sampleRun("Old", 800, Start - 2min),
                                          sampleRun("Older", 850, Start - 5min)};
    Board started(10);
    started.merge(earlier, Start);
    EXPECT_FALSE(started.view(Start).latest.has_value());

    std::vector<event::Run> recent = earlier;
    recent.push_back(sampleRun("Just now", 700, Start - 10s));
    Board restarted(10);
    restarted.merge(recent, Start);
    const auto latest = restarted.view(Start).latest;
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->name, "Just now");
    // For what is left of its time since the finish.
    EXPECT_EQ(restarted.highlightEnds(Start), Start + 20s);
}

struct Cut {
    const char* name;
    std::vector<int> scores;
    std::vector<std::string> top;
    std::optional<SharedPlace> shared;
};

class CutOff : public testing::TestWithParam<Cut> {};

TEST_P(CutOff, CountsTheRunsThatShareTheLastPlaceWithoutALine) {
    std::vector<event::Run> runs;
    for (std::size_t i = 0; i < GetParam().scores.size(); ++i)
        runs.push_back(sampleRun("R" + std::to_string(i), GetParam().scores[i],
                                 Start - 1h + std::chrono::seconds(i)));
    Board board(3);
    board.merge(runs, Start);
    const BoardView view = board.view(Start);
    EXPECT_EQ(names(view.top), GetParam().top);
    EXPECT_EQ(view.shared, GetParam().shared);
}

INSTANTIATE_TEST_SUITE_P(
    Ties, CutOff,
    testing::Values(
        Cut{"AtTheLastLine",
            {900, 850, 800, 800, 800},
            {"1 R0", "2 R1", "3 R2"},
            SharedPlace{3, 2}},
        Cut{"FromAnEarlierLine",
            {900, 800, 800, 800, 800},
            {"1 R0", "2 R1", "2 R2"},
            SharedPlace{2, 2}},
        Cut{"Everyone", {800, 800, 800, 800}, {"1 R0", "1 R1", "1 R2"}, SharedPlace{1, 1}},
        Cut{"NotAtTheCut", {900, 900, 800, 700}, {"1 R0", "1 R1", "3 R2"}, std::nullopt},
        Cut{"AllOnTheBoard", {900, 800, 800}, {"1 R0", "2 R1", "2 R2"}, std::nullopt},
        Cut{"FewerThanTheLines", {800, 800}, {"1 R0", "1 R1"}, std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(BoardJson, SaysHowManyMoreShareTheLastPlaceInWordsAndInNumbers) {
    BoardView view;
    view.top = {{1, "Ann", 900, false}, {2, "Bob", 800, false}};
    view.runs = 5;
    const QJsonObject board = QJsonDocument::fromJson(boardJson(view)).object();
    ASSERT_TRUE(board.contains("shared"));
    EXPECT_TRUE(board["shared"].isNull());

    view.shared = SharedPlace{2, 3};
    const QJsonObject shared =
        QJsonDocument::fromJson(boardJson(view)).object()["shared"].toObject();
    EXPECT_EQ(shared["rank"].toInt(), 2);
    EXPECT_EQ(shared["more"].toInt(), 3);
    EXPECT_EQ(shared["text"].toString(), "3 more share place 2");
    view.shared = SharedPlace{2, 1};
    EXPECT_EQ(view.sharedText(), "1 more shares place 2");
}

} // namespace
} // namespace stiromat::scoreboard

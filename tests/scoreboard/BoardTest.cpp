// SPDX-License-Identifier: GPL-3.0-or-later
// The board: runs ranked best first with shared places for equal scores,
// each run once however often a source hands it on, the best N and the
// latest run highlighted for its time wherever it ranks, also after the
// board starts anew on a record that holds runs already.

#include "scoreboard/Board.h"
#include "SampleRuns.h"
#include "scoreboard/Ranking.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace stiromat::scoreboard

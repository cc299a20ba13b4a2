// SPDX-License-Identifier: GPL-3.0-or-later
// The runs going on at the stations on the board: a line a station, the
// latest word winning, standing a few seconds after its run ended, gone at
// once when its station goes off line and after a silence during a run;
// fifty stations driving reach the viewers at a bounded pace, the latest
// state never lost to it; and in the board's JSON, names as they were sent.

#include "scoreboard/LiveBoard.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/DrivingRuns.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <string>
#include <vector>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using State = stations::LiveRun::State;
using Time = DrivingRuns::Time;

const Time Start = Time(std::chrono::hours(24 * 365 * 54));

stations::LiveRun live(const std::string& station, const std::string& name, std::int64_t seconds,
                       State state = State::Driving) {
    return {station, name, seconds, 0, state};
}

std::vector<std::string> lines(const std::vector<DrivingRow>& rows) {
    std::vector<std::string> out;
    for (const DrivingRow& row : rows)
        out.push_back(row.station + " " + row.name + " " + std::to_string(row.seconds));
    return out;
}

TEST(DrivingRuns, KeepsALineAStationUntilItsRunHasEndedAWhileOrFallsSilent) {
    DrivingRuns driving;
    driving.take(live("hall-2", "Bram", 3), Start);
    driving.take(live("hall-1", "Anna", 1), Start);
    driving.take(live("hall-1", "Anna", 2), Start + 1s);
    EXPECT_EQ(lines(driving.rows(Start + 1s)),
              (std::vector<std::string>{"hall-1 Anna 2", "hall-2 Bram 3"}));

    driving.take(live("hall-1", "Anna", 9, State::Finished), Start + 8s);
    EXPECT_EQ(driving.rows(Start + 8s)[0].state, DrivingRow::State::Finished);
    // Bram's station has said nothing since the start: its link went quiet.
    EXPECT_EQ(driving.nextEnd(Start + 8s), Start + DrivingRuns::Silence);
    EXPECT_EQ(lines(driving.rows(Start + DrivingRuns::Silence)),
              (std::vector<std::string>{"hall-1 Anna 9"}));
    EXPECT_EQ(driving.nextEnd(Start + DrivingRuns::Silence), Start + 8s + DrivingRuns::Linger);
    EXPECT_TRUE(driving.rows(Start + 8s + DrivingRuns::Linger).empty());
    EXPECT_FALSE(driving.nextEnd(Start + 8s + DrivingRuns::Linger));

    // A new run at a station takes its line back at once.
    driving.take(live("hall-1", "Cas", 0), Start + 20s);
    driving.drop("hall-2");
    EXPECT_EQ(lines(driving.rows(Start + 20s)), (std::vector<std::string>{"hall-1 Cas 0"}));
    driving.drop("hall-1");
    EXPECT_TRUE(driving.rows(Start + 20s).empty());
}

bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TEST(LiveBoard, ShowsTheStationsRunsAtABoundedPaceTheLatestWinning) {
    LiveBoard board(10);
    std::vector<BoardView> shown;
    std::vector<qint64> at;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&board, &LiveBoard::changed, [&](const BoardView& view) {
        shown.push_back(view);
        at.push_back(clock.elapsed());
    });
    board.takeLive({live("hall-1", "Anna", 0)});
    ASSERT_EQ(shown.size(), 1u) << "the first word is shown at once";
    EXPECT_EQ(lines(shown.back().driving), (std::vector<std::string>{"hall-1 Anna 0"}));

    // Fifty stations, each saying something every few milliseconds.
    for (int round = 1; round <= 40; ++round) {
        std::vector<stations::LiveRun> runs;
        for (int station = 0; station < 50; ++station)
            runs.push_back(live("hall-" + std::to_string(station), "Player", round));
        board.takeLive(runs);
        waitFor([] { return false; }, 5);
    }
    ASSERT_TRUE(waitFor([&] {
        return shown.back().driving.size() == 50 && shown.back().driving.back().seconds == 40;
    }));
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], LiveBoard::LivePace.count() - 1) << "update " << i;
    EXPECT_LE(shown.size(), 1 + static_cast<std::size_t>(clock.elapsed() / 100 + 1));
}

TEST(LiveBoard, DropsTheLineOfAStationGoneOffLineAtOnce) {
    LiveBoard board(10);
    board.takeLive({live("hall-1", "Anna", 4), live("hall-2", "Bram", 7)});
    board.setStations({{"hall-1", true, 0}, {"hall-2", true, 3}}, 0);
    ASSERT_EQ(board.view().driving.size(), 2u);
    board.setStations({{"hall-1", false, 0}, {"hall-2", true, 3}}, 0);
    EXPECT_EQ(lines(board.view().driving), (std::vector<std::string>{"hall-2 Bram 7"}));
}

TEST(BoardJson, CarriesTheRunsGoingOnWithTheirFiguresInWords) {
    BoardView view;
    view.driving = {{"hall-1", "<b>Anna</b>", 42, 20, DrivingRow::State::Driving},
                    {"hall-2", "Bram", 95, 1, DrivingRow::State::Finished}};
    const QJsonArray driving =
        QJsonDocument::fromJson(boardJson(view)).object()["driving"].toArray();
    ASSERT_EQ(driving.size(), 2);
    EXPECT_EQ(driving[0]["station"].toString(), "hall-1");
    EXPECT_EQ(driving[0]["name"].toString(), "<b>Anna</b>");
    EXPECT_EQ(driving[0]["seconds"].toInt(), 42);
    EXPECT_EQ(driving[0]["points"].toInt(), 20);
    EXPECT_EQ(driving[0]["state"].toString(), "driving");
    EXPECT_EQ(driving[0]["text"].toString(), "42 s · 20 points");
    EXPECT_EQ(driving[1]["state"].toString(), "finished");
    EXPECT_EQ(driving[1]["text"].toString(), "95 s · 1 point · finished");
    EXPECT_TRUE(QJsonDocument::fromJson(boardJson({})).object()["driving"].toArray().isEmpty());
}

} // namespace
} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
// The stiromat-scoreboard program as the organiser runs it with a broker:
// a child process subscribed to a real Mosquitto, fed by two stations, its
// page read over HTTP, its merged record exported to CSV afterwards; its
// merged record made to refuse runs for a while, which it says, and which
// loses none of them.

#include "stations/StationFixture.h"

#include "base/Failure.h"
#include "event/RecordReader.h"

#include "support/ChildProcess.h"
#include "support/RecordTrouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

// The body of a successful GET, or nothing.
std::optional<QByteArray> fetch(const QString& url) {
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    if (!waitFor([&] { return reply->isFinished(); }, 10000) ||
        reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

// What the CSV export of a record holds, written by the program itself.
std::string exported(const std::string& record, const std::string& csv) {
    ChildProcess exporter(SCOREBOARD_PROGRAM, {"--event", record, "--export-csv", csv},
                          {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    const auto ended = exporter.waitForEnd(30s);
    if (!ended || !WIFEXITED(*ended) || WEXITSTATUS(*ended) != 0)
        return {};
    std::ifstream in(csv);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many runs a record holds; none while it cannot be read.
std::size_t runsIn(const std::string& record) {
    try {
        return event::RecordReader(record).runs().size();
    } catch (const Failure&) {
        return 0;
    }
}

std::size_t timesIn(const std::string& text, const std::string& part) {
    std::size_t times = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++times;
    return times;
}

// The scoreboard program on the broker, serving its page on a free
// loopback port, keeping the merged runs in the record given.
struct ScoreboardProgram {
    std::unique_ptr<ChildProcess> process;
    QString url;

    ScoreboardProgram(const EventBroker& broker, const std::string& record,
                      ChildProcess::Errors errors = ChildProcess::Errors::Inherited) {
        process = std::make_unique<ChildProcess>(
            SCOREBOARD_PROGRAM,
            std::vector<std::string>{"--broker", broker.url("scoreboard"), "--event-name", Event,
                                     "--event", record, "--http", "127.0.0.1:0", "--headless"},
            std::vector<std::string>{"STIROMAT_BROKER_PASSWORD=" + broker.password("scoreboard"),
                                     "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
            errors);
        const std::string prefix = "Serving the board on ";
        if (const auto line = process->readLine(30s); line && line->starts_with(prefix))
            url = QString::fromStdString(line->substr(prefix.size()));
        while (url.endsWith('/'))
            url.chop(1);
    }

    // Waits for a line on its standard error that holds the text.
    bool says(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until)
            if (const auto line = process->readErrorLine(1s);
                line && line->find(text) != std::string::npos)
                return true;
        return false;
    }

    QJsonObject scores() const {
        const auto body = fetch(url + "/scores.json");
        return body ? QJsonDocument::fromJson(*body).object() : QJsonObject();
    }
};

QJsonObject stationIn(const QJsonObject& scores, const QString& name) {
    for (const QJsonValue& station : scores["stations"].toArray())
        if (station["name"].toString() == name)
            return station.toObject();
    return {};
}

TEST(ScoreboardProgram, ShowsEveryStationsRunsAndStateAndExportsTheWholeEvent) {
    TempFolder folder;
    EventBroker broker(Event, {"hall-1", "hall-2"});
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(broker.valid());
    ASSERT_TRUE(broker.start());
    const std::string merged = folder.file("board.event");
    std::vector<event::Run> runs;
    auto one = std::make_unique<Station>(broker, folder.file("hall-1.event"), "hall-1");
    auto two = std::make_unique<Station>(broker, folder.file("hall-2.event"), "hall-2");

    // Runs before the board starts reach it retained; runs after, live.
    for (int i = 0; i < 3; ++i)
        runs.push_back(one->finish("Early " + std::to_string(i), 80 + i, 10));
    ASSERT_TRUE(waitFor([&] { return unsentIn(folder.file("hall-1.event")) == 0; }));
    ScoreboardProgram board(broker, merged);
    ASSERT_FALSE(board.url.isEmpty()) << "the scoreboard did not say where its page is";
    for (int i = 0; i < 2; ++i) {
        runs.push_back(one->finish("Late " + std::to_string(i), 70 + i, 0));
        runs.push_back(two->finish("Other " + std::to_string(i), 90 + i, 20));
    }
    ASSERT_TRUE(waitFor([&] { return unsentIn(folder.file("hall-2.event")) == 0; }));
    two.reset();

    QJsonObject scores;
    EXPECT_TRUE(waitFor(
        [&] {
            scores = board.scores();
            return scores["runs"].toInt() == static_cast<int>(runs.size()) &&
                   stationIn(scores, "hall-2")["online"] == false;
        },
        30000))
        << QJsonDocument(scores).toJson().toStdString();
    EXPECT_EQ(stationIn(scores, "hall-1")["online"], true);
    EXPECT_EQ(stationIn(scores, "hall-1")["runs"].toInt(), 5);
    EXPECT_EQ(stationIn(scores, "hall-2")["runs"].toInt(), 2);
    EXPECT_EQ(scores["ignored"].toInt(), 0);
    const QByteArray page = QJsonDocument(scores).toJson();
    EXPECT_FALSE(page.contains("Dorpsstraat") || page.contains("1234 AB")) << page.toStdString();

    board.process->terminate();
    const std::string text = exported(merged, folder.file("all.csv"));
    ASSERT_FALSE(text.empty()) << "the export failed";
    for (const event::Run& run : runs) {
        EXPECT_NE(text.find(run.runId), std::string::npos) << run.name;
        EXPECT_NE(text.find(run.name), std::string::npos) << run.name;
    }
    EXPECT_EQ(text.find("Dorpsstraat"), std::string::npos);
    EXPECT_EQ(text.find("1234 AB"), std::string::npos);
    // A header line and one line for each run, nothing twice.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(runs.size() + 1));
}

struct RecordTrouble {
    const char* name;
    // Makes the board's record refuse runs; gives what mends it.
    std::function<std::function<void()>(const std::string&)> cause;
    const char* says;
};

class RecordTroubleTest : public ::testing::TestWithParam<RecordTrouble> {};

TEST_P(RecordTroubleTest, TheBoardShowsRunsAtOnceSaysWhyTheyWaitAndKeepsEachOnceWhenMended) {
    TempFolder folder;
    EventBroker broker(Event, {"hall-1"});
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(broker.valid());
    ASSERT_TRUE(broker.start());
    const std::string merged = folder.file("board.event");
    Station station(broker, folder.file("hall-1.event"), "hall-1");
    ScoreboardProgram board(broker, merged, ChildProcess::Errors::Captured);
    ASSERT_FALSE(board.url.isEmpty()) << "the scoreboard did not say where its page is";
    std::vector<event::Run> runs{station.finish("Before", 80, 0)};
    ASSERT_TRUE(waitFor([&] { return runsIn(merged) == 1; }));

    const std::function<void()> mend = GetParam().cause(merged);
    for (int i = 0; i < 3; ++i)
        runs.push_back(station.finish("During " + std::to_string(i), 70 + i, 10));
    EXPECT_TRUE(waitFor([&] { return board.scores()["runs"].toInt() == 4; }, 30000));
    EXPECT_TRUE(board.says(merged + ": " + GetParam().says +
                           "; the board keeps its runs in memory and tries again every second"));
    mend();
    EXPECT_TRUE(board.says(merged + ": in order again; every run is in it"));
    runs.push_back(station.finish("After", 60, 0));
    EXPECT_TRUE(waitFor([&] { return runsIn(merged) == runs.size(); }));
    board.process->terminate();

    const std::string text = exported(merged, folder.file("all.csv"));
    for (const event::Run& run : runs)
        EXPECT_EQ(timesIn(text, run.runId), 1u) << run.name;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(runs.size() + 1));
}

const RecordTrouble recordTroubles[] = {
    {"MovedAwayAndBack", [](const std::string& path) { return moveAway(path); },
     "the record file is gone"},
    {"MadeReadOnly", [](const std::string& path) { return makeReadOnly(path); },
     "the record is read-only"},
};

INSTANTIATE_TEST_SUITE_P(Causes, RecordTroubleTest, ::testing::ValuesIn(recordTroubles),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace stiromat::test

// SPDX-License-Identifier: GPL-3.0-or-later
// What a station's runs go through on the way to the board, against a real
// Mosquitto with its password file and ACL: refusals, reconnects, a second
// station under the same name, a record replaced behind the station's back
// and names longer than a board takes.
#include "stations/StationFixture.h"

#include "base/PlayerBoxes.h"
#include "event/GameRecord.h"
#include "stations/BrokerNotice.h"
#include "stations/RunMessage.h"
#include "support/MqttRelay.h"

#include <filesystem>

namespace stiromat::test {
namespace {

class DeliveryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.valid());
        ASSERT_TRUE(broker_.valid()) << "tools/event-broker.sh failed";
        ASSERT_TRUE(broker_.start());
    }
    std::string record(const std::string& name) { return folder_.file(name + ".event"); }

    TempFolder folder_;
    EventBroker broker_{Event, {"hall-1", "hall-2"}};
};

// Every message the broker passes on under the event's runs, counted by
// topic: how often a run went over the network, not how often a board
// showed it.
class RunMessageCount {
public:
    explicit RunMessageCount(const EventBroker& broker)
        : client_(settingsFor(broker, "scoreboard")) {
        QObject::connect(&client_, &stations::MqttClient::connected, [this] {
            client_.subscribe(stations::RunMessage::runsFilter(Event));
            subscribed_ = true;
        });
        QObject::connect(&client_, &stations::MqttClient::message,
                         [this](const QByteArray& topic, const QByteArray&) { ++counts_[topic]; });
        client_.start();
    }
    bool subscribed() const { return subscribed_; }
    int of(const event::Run& run) const {
        const auto found = counts_.find(QByteArray::fromStdString(
            stations::RunMessage::runTopic(Event, run.station, run.runId)));
        return found == counts_.end() ? 0 : found->second;
    }

private:
    stations::MqttClient client_;
    std::map<QByteArray, int> counts_;
    bool subscribed_ = false;
};

TEST_F(DeliveryTest, ARunTheBrokerRefusesStaysUnsentAndTheStationSaysWhoItWasSentAs) {
    struct Case {
        const char* what;
        std::string user;
        std::string station;
        std::string event;
    };
    const Case cases[] = {
        {"no --event-name", "hall-1", "hall-1", stations::DefaultEvent},
        {"a station other than its broker user", "hall-1", "laptop-7", Event},
    };
    Scoreboard board(broker_);
    for (const Case& c : cases) {
        Station station(settingsFor(broker_, c.user), record(c.station), c.station, c.event);
        const event::Run run = station.finish("Anna", 95, 20);
        ASSERT_TRUE(waitFor([&] { return station.status().refusedRuns == 1; })) << c.what;
        EXPECT_EQ(unsentIn(record(c.station)), 1u) << c.what;
        const QString notice =
            stations::brokerNotice(station.status(), std::chrono::steady_clock::now());
        for (const std::string& word :
             {"station " + c.station, "user " + c.user, "event " + c.event})
            EXPECT_TRUE(notice.contains(QString::fromStdString(word)))
                << c.what << ": " << notice.toStdString();
        EXPECT_FALSE(notice.contains("Anna"));
    }
    EXPECT_EQ(board.runs(), 0u);
}

TEST_F(DeliveryTest, ReconnectsSendEachRunInFlightOnceMoreNotOnceMoreForEachTime) {
    RunMessageCount count(broker_);
    ASSERT_TRUE(waitFor([&] { return count.subscribed(); }));
    MqttRelay relay(broker_.port());
    stations::MqttClient::Settings settings = settingsFor(broker_, "hall-1");
    settings.address.port = static_cast<std::uint16_t>(relay.port());
    Station station(settings, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return station.status().connected; }));

    // The broker takes every run, and its acknowledgements never come back.
    relay.withholdAcknowledgements(true);
    std::vector<event::Run> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(station.finish("Player " + std::to_string(i), 90 + i, 0));
    const auto everyRunArrived = [&](int times) {
        return std::ranges::all_of(runs,
                                   [&](const event::Run& run) { return count.of(run) >= times; });
    };
    ASSERT_TRUE(waitFor([&] { return everyRunArrived(1); }));

    constexpr int Reconnects = 3;
    for (int round = 1; round <= Reconnects; ++round) {
        const int connects = station.connects();
        relay.cut();
        ASSERT_TRUE(waitFor([&] { return station.connects() > connects; }, 30000)) << round;
        ASSERT_TRUE(waitFor([&] { return everyRunArrived(1 + round); }, 30000)) << round;
    }
    relay.withholdAcknowledgements(false);
    relay.cut();
    ASSERT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }, 30000));
    // Once for each link that carried it; a run queued again at every
    // reconnect would have gone out twice as often.
    for (const event::Run& run : runs)
        EXPECT_LE(count.of(run), 2 + Reconnects) << run.name;
}

TEST_F(DeliveryTest, ASecondStationUnderANameInUseGivesWayAndTheFirstKeepsSending) {
    Scoreboard board(broker_);
    Station first(broker_, record("first"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return first.status().connected; }));

    Station second(broker_, record("second"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return second.status().nameInUse; }));
    const QString notice =
        stations::brokerNotice(second.status(), std::chrono::steady_clock::now());
    EXPECT_TRUE(notice.contains("Another station")) << notice.toStdString();
    const event::Run waiting = second.finish("Bram", 80, 0);

    // The first keeps its place: its runs all arrive, and it is pushed off
    // no more, while the second stays away.
    ASSERT_TRUE(waitFor([&] { return first.status().connected; }));
    const int connects = first.connects();
    for (int i = 0; i < 3; ++i) {
        const event::Run run = first.finish("Anna " + std::to_string(i), 90, 0);
        EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(run.runId); })) << i;
    }
    EXPECT_EQ(first.connects(), connects);
    EXPECT_TRUE(first.status().connected);
    EXPECT_TRUE(second.status().nameInUse);
    EXPECT_FALSE(board.handedOn().contains(waiting.runId));
    EXPECT_EQ(unsentIn(record("second")), 1u);
    EXPECT_TRUE(waitFor([&] {
        const auto& stations = board.subscriber().stations();
        return stations.contains("hall-1") && stations.at("hall-1").online;
    }));
}

TEST_F(DeliveryTest, TheStationFollowsTheGameToARecordPutInPlaceOfItsOwn) {
    Scoreboard board(broker_);
    const std::string path = record("hall-1");
    event::GameRecord game(path, "hall-1");
    Station station(broker_, path, "hall-1");
    const auto finish = [&](const std::string& name) {
        const RecordReport report = game.keep({name, "Dorpsstraat 1", "1234 AB Orn", 90, 0, 910});
        if (report.reopened)
            station.follow();
        else
            station.nudge();
        return report;
    };
    finish("Anna");
    ASSERT_TRUE(waitFor([&] { return board.runs() == 1; }));

    // The organiser puts another record in its place: the station says so
    // until the game has opened it, and then sends what it holds and what
    // the game keeps in it from then on.
    const std::string other = folder_.file("other.event");
    event::RecordWriter(other).append(finishedRun("hall-1", "Bram", 80, 0));
    std::filesystem::rename(other, path);
    ASSERT_TRUE(waitFor([&] { return !station.status().problem.isEmpty(); }));
    const QString notice =
        stations::brokerNotice(station.status(), std::chrono::steady_clock::now());
    EXPECT_TRUE(notice.contains("the record file was replaced")) << notice.toStdString();

    EXPECT_TRUE(finish("Chris").reopened);
    EXPECT_TRUE(waitFor([&] { return board.runs() == 3; })) << board.runs();
    EXPECT_TRUE(waitFor([&] { return unsentIn(path) == 0; }));
    EXPECT_TRUE(station.status().problem.isEmpty()) << station.status().problem.toStdString();
    EXPECT_EQ(event::RecordWriter(path).runs().size(), 2u);
}

TEST_F(DeliveryTest, ANameLongerThanABoardTakesArrivesClippedAndHoldsUpNoneBehindIt) {
    // Written before the game's boxes had their limit.
    const event::Run longName = finishedRun("hall-1", std::string(40000, 'x'), 90, 0);
    const event::Run after = finishedRun("hall-1", "Anna", 95, 0);
    {
        event::RecordWriter writer(record("hall-1"));
        writer.append(longName);
        writer.append(after);
    }
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return board.runs() == 2; }));
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }));
    const scoreboard::BoardView view = board.board().view();
    const auto shown = std::ranges::find_if(
        view.top, [](const scoreboard::BoardRow& row) { return row.name != "Anna"; });
    ASSERT_NE(shown, view.top.end());
    EXPECT_EQ(shown->name, std::string(PlayerBoxes::NameLength, 'x'));
}

TEST_F(DeliveryTest, ARunWaitsAMinuteOfTheStationsOwnTimeBeforeItIsSaidToWait) {
    // Finished under a clock that was a day behind, or in another run of
    // the game: the wait counts from when this station found it unsent.
    event::Run yesterday = finishedRun("hall-1", "Anna", 90, 0);
    yesterday.finished = "2020-01-01T09:00:00.000Z";
    event::RecordWriter(record("hall-1")).append(yesterday);
    stations::MqttClient::Settings nowhere = settingsFor(broker_, "hall-1");
    nowhere.address.port = static_cast<std::uint16_t>(freeLoopbackPort());
    Station station(nowhere, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return station.status().unsent == 1; }));
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(stations::brokerNotice(station.status(), now), "");
    EXPECT_TRUE(stations::brokerNotice(station.status(), now + stations::Patience)
                    .contains("1 run is not yet on the scoreboard"));
}

} // namespace
} // namespace stiromat::test

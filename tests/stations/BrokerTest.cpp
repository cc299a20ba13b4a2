// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/StationFixture.h"

#include "stations/BrokerNotice.h"
#include "stations/RunMessage.h"
#include "support/ChildProcess.h"

#include <QTimer>

#include <algorithm>
#include <csignal>

namespace stiromat::test {
namespace {

class BrokerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.valid());
        ASSERT_TRUE(broker_.valid()) << "tools/event-broker.sh failed";
    }
    std::string record(const std::string& name) { return folder_.file(name + ".event"); }

    TempFolder folder_;
    EventBroker broker_{Event, {"hall-1", "hall-2"}};
};

TEST_F(BrokerTest, RunsWaitingInTheRecordAreSentAtTheStartAndMarkedSent) {
    ASSERT_TRUE(broker_.start());
    {
        event::RecordWriter writer(record("hall-1"));
        for (int i = 0; i < 3; ++i)
            writer.append(finishedRun("hall-1", "Player " + std::to_string(i), 90 + i, 10));
    }
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    EXPECT_TRUE(waitFor([&] { return board.runs() == 3; }));
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }));
    EXPECT_TRUE(waitFor([&] {
        const auto& stations = board.subscriber().stations();
        return stations.contains("hall-1") && stations.at("hall-1").online;
    }));
}

TEST_F(BrokerTest, RunsTakenUnderAnEarlierStationNameStayUnsentInTheRecord) {
    ASSERT_TRUE(broker_.start());
    const event::Run earlier = finishedRun("hall-2", "Earlier", 70, 0);
    const event::Run own = finishedRun("hall-1", "Own", 90, 0);
    {
        event::RecordWriter writer(record("hall-1"));
        writer.append(earlier);
        writer.append(own);
    }
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return board.handedOn().contains(own.runId); }));
    // The broker acknowledges a run under a topic its ACL denies and drops
    // it: sent, it would be marked so and never arrive.
    ASSERT_TRUE(waitFor([&] { return station.status().otherStations == 1; }));
    EXPECT_EQ(station.status().unsent, 0u);
    const std::vector<event::Run> unsent = event::Outbox(record("hall-1")).unsent();
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent.front().runId, earlier.runId);
    EXPECT_FALSE(board.handedOn().contains(earlier.runId));
    EXPECT_EQ(stations::brokerNotice(station.status(), QDateTime::currentDateTimeUtc()), "");

    const QString notice = stations::otherStationsNotice(station.status().otherStations);
    EXPECT_TRUE(notice.contains("1 run")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("hall-2") || notice.contains("Earlier"));
}

TEST_F(BrokerTest, ARunFinishedWhileTheBrokerIsDownArrivesWhenItIsBack) {
    Station station(broker_, record("hall-1"), "hall-1");
    const event::Run run = station.finish("Anna", 95, 20);
    // Thirty seconds without a broker: the run waits in the record.
    waitFor([] { return false; }, 30000);
    EXPECT_EQ(unsentIn(record("hall-1")), 1u);
    EXPECT_FALSE(station.status().connected);
    EXPECT_EQ(station.status().unsent, 1u);

    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(run.runId); }, 30000));
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }));
}

TEST_F(BrokerTest, AStationKilledBeforeTheAcknowledgementSendsTheRunAgainAndItIsShownOnce) {
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    event::RecordWriter writer(record("hall-1"));
    const std::vector<std::string> environment = {"STIROMAT_BROKER_PASSWORD=" +
                                                  broker_.password("hall-1")};
    const std::vector<std::string> arguments = {record("hall-1"), broker_.url("hall-1"), Event,
                                                "hall-1"};
    auto station = std::make_unique<ChildProcess>(STATION_PROGRAM, arguments, environment);
    ASSERT_TRUE(waitFor([&] {
        const auto& stations = board.subscriber().stations();
        return stations.contains("hall-1") && stations.at("hall-1").online;
    }));

    // The record has the run; the broker, frozen, never acknowledges it.
    broker_.freeze();
    const event::Run run = finishedRun("hall-1", "Anna", 95, 20);
    writer.append(run);
    waitFor([] { return false; }, 2500);
    ::kill(station->pid(), SIGKILL);
    station->waitForEnd(std::chrono::seconds(5));
    station.reset();
    EXPECT_EQ(unsentIn(record("hall-1")), 1u);
    broker_.thaw();

    station = std::make_unique<ChildProcess>(STATION_PROGRAM, arguments, environment);
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }, 30000));
    EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(run.runId); }));
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(board.runs(), 1u);
    EXPECT_EQ(board.handedOn().at(run.runId), 1);
}

TEST_F(BrokerTest, ABoardStartedAfterTheBrokerRestartedShowsEveryRun) {
    ASSERT_TRUE(broker_.start());
    {
        Station one(broker_, record("hall-1"), "hall-1");
        Station two(broker_, record("hall-2"), "hall-2");
        for (int i = 0; i < 4; ++i) {
            one.finish("One " + std::to_string(i), 80 + i, 0);
            two.finish("Two " + std::to_string(i), 70 + i, 10);
        }
        ASSERT_TRUE(waitFor(
            [&] { return unsentIn(record("hall-1")) == 0 && unsentIn(record("hall-2")) == 0; }));
    }
    broker_.stop();
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    EXPECT_TRUE(waitFor([&] { return board.runs() == 8; }));
    EXPECT_TRUE(waitFor([&] {
        const auto& stations = board.subscriber().stations();
        return stations.size() == 2 && !stations.at("hall-1").online &&
               stations.at("hall-1").runs == 4;
    }));
}

TEST_F(BrokerTest, DriveTicksKeepTheirPaceWhileTheBrokerIsFrozen) {
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return station.status().connected; }));
    broker_.freeze();

    // The game's tick: every 150 ms on the window's thread, a finish (saved
    // in the record, the publisher nudged) every tenth tick.
    std::vector<qint64> periods;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(150);
    int ticks = 0;
    std::vector<std::string> finished;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (clock.isValid())
            periods.push_back(clock.nsecsElapsed() / 1000);
        clock.restart();
        if (++ticks % 10 == 0)
            finished.push_back(station.finish("Tick " + std::to_string(ticks), 60, 0).runId);
    });
    tick.start();
    waitFor([&] { return ticks >= 60; }, 60000);
    tick.stop();
    ASSERT_GE(periods.size(), 50u);
    // A busy machine's scheduler may be late by a few milliseconds now and
    // then, broker or not; nearly every tick keeps 150 +- 2 ms, none is held.
    std::sort(periods.begin(), periods.end());
    const std::size_t tail = periods.size() / 40;
    EXPECT_GE(periods[tail], 148000) << "microseconds";
    EXPECT_LE(periods[periods.size() - 1 - tail], 152000) << "microseconds";
    EXPECT_GE(periods.front(), 140000) << "microseconds";
    EXPECT_LE(periods.back(), 160000) << "microseconds";
    EXPECT_EQ(unsentIn(record("hall-1")), finished.size());

    broker_.thaw();
    EXPECT_TRUE(waitFor([&] { return board.runs() == finished.size(); }, 60000));
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }, 30000));
}

TEST_F(BrokerTest, AStationCannotWriteUnderAnotherStationsTopic) {
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    stations::MqttClient intruder(settingsFor(broker_, "hall-1"));
    bool connected = false;
    QObject::connect(&intruder, &stations::MqttClient::connected, [&] { connected = true; });
    intruder.start();
    ASSERT_TRUE(waitFor([&] { return connected; }));
    const event::Run forged = finishedRun("hall-2", "Forged", 1, 0);
    intruder.publish(stations::RunMessage::runTopic(Event, "hall-2", forged.runId),
                     stations::RunMessage::encode(forged), true);
    // Its own run, sent after the forged one, marks when both have passed.
    const event::Run own = finishedRun("hall-1", "Own", 90, 0);
    intruder.publish(stations::RunMessage::runTopic(Event, "hall-1", own.runId),
                     stations::RunMessage::encode(own), true);
    EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(own.runId); }));
    EXPECT_FALSE(board.handedOn().contains(forged.runId));
    EXPECT_EQ(board.runs(), 1u);
}

TEST_F(BrokerTest, AWrongPasswordIsRefusedWithAClearMessage) {
    ASSERT_TRUE(broker_.start());
    Station station(broker_, record("hall-1"), "hall-1", "not-the-password");
    ASSERT_TRUE(waitFor([&] { return !station.status().refusal.isEmpty(); }));
    const QString notice =
        stations::brokerNotice(station.status(), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(notice.contains("password")) << notice.toStdString();
    EXPECT_FALSE(station.status().connected);
}

TEST_F(BrokerTest, BadMessagesAreCountedAndIgnored) {
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    stations::MqttClient writer(settingsFor(broker_, "hall-1"));
    bool connected = false;
    QObject::connect(&writer, &stations::MqttClient::connected, [&] { connected = true; });
    writer.start();
    ASSERT_TRUE(waitFor([&] { return connected; }));

    // Once the board hears the writer, it hears all that follows.
    writer.publish(stations::RunMessage::stationTopic(Event, "hall-1"), "online", false);
    ASSERT_TRUE(waitFor([&] { return board.subscriber().stations().contains("hall-1"); }));

    const event::Run run = finishedRun("hall-1", "Anna", 95, 20);
    const std::string topic = stations::RunMessage::runTopic(Event, "hall-1", run.runId);
    QByteArray good = stations::RunMessage::encode(run);
    const std::vector<std::pair<const char*, QByteArray>> bad = {
        {"not JSON", "not json at all"},
        {"over 4 KiB", QByteArray(5000, '{')},
        {"lacks a field", QByteArray(good).replace("\"name\"", "\"nome\"")},
        {"wrong score", QByteArray(good).replace("\"score\":885", "\"score\":886")},
        {"claims another station", QByteArray(good).replace("\"hall-1\"", "\"hall-2\"")},
    };
    for (const auto& [what, payload] : bad) {
        const std::size_t before = board.subscriber().ignored();
        writer.publish(topic, payload, false);
        EXPECT_TRUE(waitFor([&] { return board.subscriber().ignored() == before + 1; })) << what;
    }
    EXPECT_EQ(board.runs(), 0u);
    writer.publish(topic, good, true);
    EXPECT_TRUE(waitFor([&] { return board.runs() == 1; }));
    EXPECT_EQ(board.subscriber().ignored(), bad.size());
}

} // namespace
} // namespace stiromat::test

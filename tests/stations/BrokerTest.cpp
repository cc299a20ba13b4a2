// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/StationFixture.h"

#include "stations/BrokerNotice.h"
#include "stations/RunMessage.h"
#include "support/ChildProcess.h"

#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace stiromat::test {
namespace {

// Runs stations and a scoreboard against a real broker and follows runs from a station's record
// file to the board. A station sends the unsent runs in its record and marks them sent once the
// broker has acknowledged them, so the tests look at both ends: what the board handed on and what
// the record still holds as unsent. The fixture makes the broker but each test starts it, since
// one needs it down at first; it can also be stopped, or frozen so that it falls silent. Stations
// work beside the test, so results are awaited with waitFor.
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
        // The writer is gone before the station starts, so the runs can only be found by reading
        // the record.
        event::RecordWriter writer(record("hall-1"));
        for (int i = 0; i < 3; ++i)
            writer.append(finishedRun("hall-1", "Player " + std::to_string(i), 90 + i, 10));
    }
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    EXPECT_TRUE(waitFor([&] { return board.runs() == 3; }));
    // Waited for separately, as the board may show a run before its acknowledgement has been
    // written to the record.
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }));
    EXPECT_TRUE(waitFor([&] {
        const auto& stations = board.subscriber().stations();
        return stations.contains("hall-1") && stations.at("hall-1").online;
    }));
}

TEST_F(BrokerTest, AStationOnItsOwnThreadLooksAtItsRecordUnasked) {
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    // Were the run finished before the connection stood, it could be sent on connecting, and the
    // test would not show the regular look at work.
    ASSERT_TRUE(waitFor([&] { return station.status().connected; }));
    // Nobody tells the publisher: its own look, once a second, finds it.
    const event::Run run = station.finish("Anna", 95, 20, Station::Nudge::No);
    EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(run.runId); }, 10000));
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }, 10000));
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
    // The earlier run comes first in the record, so the arrival of the own one also shows that it
    // holds up nothing behind it.
    ASSERT_TRUE(waitFor([&] { return board.handedOn().contains(own.runId); }));
    // The broker refuses a run under a topic its ACL denies: it is kept in
    // the record and counted, never offered.
    // The board can see the own run before the station has its acknowledgement.
    ASSERT_TRUE(waitFor([&] {
        const stations::StationStatus status = station.status();
        return status.underOtherNames == 1 && status.unsent == 0;
    }));
    // Read afresh from the file: the status counts the earlier run under other names and not as
    // unsent, but in the record it stays unsent.
    const std::vector<event::Run> unsent = event::Outbox(record("hall-1")).unsent();
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent.front().runId, earlier.runId);
    EXPECT_FALSE(board.handedOn().contains(earlier.runId));
    // A run under another name is no trouble with the broker, so it has a notice of its own, which
    // gives the count but not the names.
    EXPECT_EQ(stations::brokerNotice(station.status(), std::chrono::steady_clock::now()), "");

    const QString notice = stations::underOtherNamesNotice(station.status().underOtherNames);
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
    // The station may still be waiting to try again when the broker comes up, hence the longer
    // limit.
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
    // A process of its own, because SIGKILL must end the station without giving it a chance to
    // tidy up or write anything more.
    auto station = std::make_unique<ChildProcess>(STATION_PROGRAM, arguments, environment);
    ASSERT_TRUE(waitFor([&] {
        const auto& stations = board.subscriber().stations();
        return stations.contains("hall-1") && stations.at("hall-1").online;
    }));

    // The record has the run; the broker, frozen, never acknowledges it.
    broker_.freeze();
    const event::Run run = finishedRun("hall-1", "Anna", 95, 20);
    writer.append(run);
    // At one look a second, 2.5 seconds leave time for at least two looks, so the station can find
    // the run and send it.
    waitFor([] { return false; }, 2500);
    ::kill(station->pid(), SIGKILL);
    station->waitForEnd(std::chrono::seconds(5));
    station.reset();
    EXPECT_EQ(unsentIn(record("hall-1")), 1u);
    // Once thawed, the broker may take the first sending out of its socket and then get the
    // second, so the run can reach the board twice.
    broker_.thaw();

    station = std::make_unique<ChildProcess>(STATION_PROGRAM, arguments, environment);
    EXPECT_TRUE(waitFor([&] { return unsentIn(record("hall-1")) == 0; }, 30000));
    EXPECT_TRUE(waitFor([&] { return board.handedOn().contains(run.runId); }));
    // Leaves time for a second copy to arrive, since the counts below would pass too early if read
    // at once.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(board.runs(), 1u);
    EXPECT_EQ(board.handedOn().at(run.runId), 1);
}

TEST_F(BrokerTest, ABoardStartedAfterTheBrokerRestartedShowsEveryRun) {
    ASSERT_TRUE(broker_.start());
    {
        // The stations end with this block, before the broker stops, so they cannot send anything
        // again; what a later board shows must come from what the broker kept.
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

// Ticks of the game, classed by what the tick before did: the periods
// between ticks and each finish's own work, in microseconds.
struct Ticks {
    std::vector<qint64> periods;
    std::vector<qint64> work;

    void add(const Ticks& more) {
        periods.insert(periods.end(), more.periods.begin(), more.periods.end());
        work.insert(work.end(), more.work.begin(), more.work.end());
    }
};

// Both bounds belong to the pace: 148000 and 152000 pass, 147999 and 152001 are counted.
std::size_t offPace(const std::vector<qint64>& periods) {
    return static_cast<std::size_t>(std::count_if(
        periods.begin(), periods.end(), [](qint64 p) { return p < 148000 || p > 152000; }));
}

// Early and late count alike: periods of 140000 and 155000 give 10000. No periods give 0.
qint64 largestMiss(const std::vector<qint64>& periods) {
    qint64 most = 0;
    for (qint64 period : periods)
        most = std::max(most, std::abs(period - 150000));
    return most;
}

// Takes its own copy, as sorting would upset the caller's order. For an even number of values it
// gives the upper of the middle two, so 1, 2, 3, 4 gives 3; none give 0.
qint64 median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

TEST_F(BrokerTest, DriveTicksDoNotWaitOnAFrozenBroker) {
    ASSERT_TRUE(broker_.start());
    Scoreboard board(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return station.status().connected; }));
    broker_.freeze();

    // The game's tick, every 150 ms on the window's thread, with a finish
    // every other tick: in turns into the station's record with its
    // publisher nudged towards the frozen broker, and into a record with no
    // broker at all. Whatever this machine's scheduler and disk do to one
    // kind, they do to the other; a tick that waited on the network would
    // stand out by far.
    event::RecordWriter alone(record("alone"));
    Ticks publishing;
    Ticks quiet;
    Ticks plain;
    std::vector<std::string> finished;
    QElapsedTimer clock;
    QTimer tick;
    // Qt's default coarse timer may be off by 5 percent, 7.5 ms here, which would drown the 2 ms
    // band that offPace allows.
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(150);
    int ticks = 0;
    Ticks* previous = nullptr;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // A period belongs to what the tick before did, so it is filed under previous before that
        // is set anew; the first tick has no period, as the clock is not running yet.
        if (clock.isValid())
            (previous ? previous : &plain)->periods.push_back(clock.nsecsElapsed() / 1000);
        clock.restart();
        previous = nullptr;
        const std::string player = "Tick " + std::to_string(++ticks);
        if (ticks % 2 != 0)
            return;
        // Ticks 4, 8, 12 go to the station, ticks 2, 6, 10 to the lone record, and odd ticks
        // finish nothing; in 120 ticks that is 30 finishes of each kind.
        if (ticks % 4 == 0) {
            finished.push_back(station.finish(player, 60, 0).runId);
            previous = &publishing;
        } else {
            alone.append(finishedRun("alone", player, 60, 0));
            previous = &quiet;
        }
        previous->work.push_back(clock.nsecsElapsed() / 1000);
    });
    tick.start();
    waitFor([&] { return ticks >= 120; }, 120000);
    tick.stop();
    // These also make sure that both work lists hold something, which reading the result of
    // max_element below relies on.
    ASSERT_GE(publishing.periods.size(), 25u);
    ASSERT_GE(quiet.periods.size(), 25u);
    Ticks others = plain;
    others.add(quiet);
    std::printf(
        "ticks off 150 +- 2 ms after a finish sent to the frozen broker: %zu of %zu, "
        "after one kept without a broker: %zu of %zu, after none: %zu of %zu; largest "
        "miss %lld, %lld, %lld us; a finish's work: median %lld and %lld us, longest "
        "%lld and %lld us\n",
        offPace(publishing.periods), publishing.periods.size(), offPace(quiet.periods),
        quiet.periods.size(), offPace(plain.periods), plain.periods.size(),
        static_cast<long long>(largestMiss(publishing.periods)),
        static_cast<long long>(largestMiss(quiet.periods)),
        static_cast<long long>(largestMiss(plain.periods)),
        static_cast<long long>(median(publishing.work)), static_cast<long long>(median(quiet.work)),
        static_cast<long long>(*std::max_element(publishing.work.begin(), publishing.work.end())),
        static_cast<long long>(*std::max_element(quiet.work.begin(), quiet.work.end())));
    // The scheduler's noise is shared; what the broker adds is not.
    EXPECT_LE(offPace(publishing.periods),
              offPace(quiet.periods) + 3 + publishing.periods.size() / 10);
    // The median, unlike the longest, is not moved by a single slow write to the disk.
    EXPECT_LE(median(publishing.work), median(quiet.work) + 2000) << "microseconds";
    // Every wait the link has is a second or more; the broker stays frozen
    // throughout, so a tick held by it would be held that long.
    EXPECT_LT(largestMiss(publishing.periods), largestMiss(others.periods) + 500000)
        << "microseconds";
    // Shows that the broker was silent throughout: had it acknowledged one run, fewer would be
    // unsent.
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
    // Well formed and agreeing with its topic, so that only the broker's access rules can keep it
    // off the board.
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
        stations::brokerNotice(station.status(), std::chrono::steady_clock::now());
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

    // Once the board hears the writer, it hears all that follows; retained,
    // so that a board still subscribing hears it too.
    writer.publish(stations::RunMessage::stationTopic(Event, "hall-1"), "online", true);
    ASSERT_TRUE(waitFor([&] { return board.subscriber().stations().contains("hall-1"); }));

    const event::Run run = finishedRun("hall-1", "Anna", 95, 20);
    const std::string topic = stations::RunMessage::runTopic(Event, "hall-1", run.runId);
    QByteArray good = stations::RunMessage::encode(run);
    // The last three replace text in a copy of the good message, which works only while that text
    // is in it: 885 is 1000 - 95 - 20 for the run above, so other values there need another number
    // here.
    const std::vector<std::pair<const char*, QByteArray>> bad = {
        {"not JSON", "not json at all"},
        {"over 4 KiB", QByteArray(5000, '{')},
        {"lacks a field", QByteArray(good).replace("\"name\"", "\"nome\"")},
        {"wrong score", QByteArray(good).replace("\"score\":885", "\"score\":886")},
        {"claims another station", QByteArray(good).replace("\"hall-1\"", "\"hall-2\"")},
    };
    for (const auto& [what, payload] : bad) {
        const std::size_t before = board.subscriber().ignored();
        // Not retained, so the broker keeps no bad message under the topic.
        writer.publish(topic, payload, false);
        EXPECT_TRUE(waitFor([&] { return board.subscriber().ignored() == before + 1; })) << what;
    }
    EXPECT_EQ(board.runs(), 0u);
    // The same topic and run as the bad ones: having been ignored, they must not stand in the way
    // of the good one.
    writer.publish(topic, good, true);
    EXPECT_TRUE(waitFor([&] { return board.runs() == 1; }));
    EXPECT_EQ(board.subscriber().ignored(), bad.size());
}

} // namespace
} // namespace stiromat::test

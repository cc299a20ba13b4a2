// SPDX-License-Identifier: GPL-3.0-or-later
// The run going on at a station, live on the board through a real
// Mosquitto: the game as main() puts it together (its record, the
// station's link, the form over a fake brick and clock) shows its run on
// the board's live lines, seconds and points moving, the end said while
// the congratulation is open, the line gone a few seconds later and the
// finished run on the board as ever; the game closed mid-run says so and
// its line goes with the station; nothing is sent at rest, at most four
// messages a second, and a forged live run is refused by the broker's ACL
// and by the board.

#include "stations/GameFixture.h"
#include "stations/StationFixture.h"

#include "stations/LiveMessage.h"

#include <algorithm>

namespace stiromat::test {
namespace {

using stations::LiveRun;
using DrivingState = scoreboard::DrivingRow::State;

// Every message on the event's live topics, as the board's user hears
// them, with when it came.
class LiveListener {
public:
    struct Heard {
        qint64 at;
        std::string topic;
        LiveRun run;
    };

    explicit LiveListener(const EventBroker& broker) : client_(settingsFor(broker, "scoreboard")) {
        clock_.start();
        QObject::connect(&client_, &stations::MqttClient::connected, [this] {
            client_.subscribe(stations::LiveMessage::filter(Event));
            connected_ = true;
        });
        QObject::connect(&client_, &stations::MqttClient::message,
                         [this](const QByteArray& topic, const QByteArray& payload) {
                             const auto reading =
                                 stations::LiveMessage::decode(topic, payload, Event);
                             heard_.push_back({clock_.elapsed(), topic.toStdString(),
                                               reading.run.value_or(LiveRun{})});
                         });
        client_.start();
    }
    bool connected() const { return connected_; }
    const std::vector<Heard>& heard() const { return heard_; }
    std::vector<Heard> from(const std::string& station) const {
        std::vector<Heard> found;
        for (const Heard& heard : heard_)
            if (heard.topic == stations::LiveMessage::topic(Event, station))
                found.push_back(heard);
        return found;
    }

private:
    stations::MqttClient client_;
    QElapsedTimer clock_;
    bool connected_ = false;
    std::vector<Heard> heard_;
};

class LiveTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.valid());
        ASSERT_TRUE(broker_.valid()) << "tools/event-broker.sh failed";
        ASSERT_TRUE(broker_.start());
    }
    std::string record(const std::string& name) { return folder_.file(name + ".event"); }
    bool online(Scoreboard& board, const std::string& station) {
        const auto& stations = board.subscriber().stations();
        return stations.contains(station) && stations.at(station).online;
    }

    TempFolder folder_;
    EventBroker broker_{Event, {"hall-1", "hall-2"}};
};

TEST_F(LiveTest, ARunShowsLiveOnTheBoardAndGoesAfterItEndsNothingSentAtRest) {
    Scoreboard board(broker_);
    LiveListener listener(broker_);
    Game game(&broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return online(board, "hall-1") && listener.connected(); }));
    // At rest: not a word.
    waitFor([] { return false; }, 2000);
    EXPECT_TRUE(listener.heard().empty());

    game.start("Anna");
    ASSERT_TRUE(waitFor([&] {
        const auto line = board.driving("hall-1");
        return line && line->name == "Anna" && line->state == DrivingState::Driving;
    }));
    // Seconds and points move on the board as in the game.
    for (int second = 1; second <= 3; ++second) {
        game.clock.advance(1);
        EXPECT_TRUE(waitFor([&] {
            const auto line = board.driving("hall-1");
            return line && line->seconds == second;
        })) << second;
    }
    game.offTheTrack(true);
    ASSERT_TRUE(waitFor([&] { return game.form().runSoFar().points >= 30; }));
    game.offTheTrack(false);
    const std::int64_t points = game.form().runSoFar().points;
    EXPECT_TRUE(waitFor([&] {
        const auto line = board.driving("hall-1");
        return line && line->points == points;
    }));

    // The end reaches the board while the congratulation is still open.
    bool finishedWhileOpen = false;
    game.messageBox.onShow = [&](const std::string&) {
        finishedWhileOpen = waitFor([&] {
            const auto line = board.driving("hall-1");
            return line && line->state == DrivingState::Finished;
        });
    };
    game.finish();
    ASSERT_TRUE(waitFor([&] { return !game.form().runSoFar().going; }));
    EXPECT_TRUE(finishedWhileOpen);
    const auto line = board.driving("hall-1");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->seconds, 3);
    EXPECT_EQ(line->points, points);
    // The finished run on the board as ever; the line gone a few seconds on.
    EXPECT_TRUE(waitFor([&] { return board.runs() == 1; }));
    QElapsedTimer standing;
    standing.start();
    EXPECT_TRUE(waitFor([&] { return !board.driving("hall-1"); }));
    EXPECT_GE(standing.elapsed(), 2000);

    // At rest again: nothing more than what was said.
    const std::size_t said = listener.heard().size();
    EXPECT_GE(said, 6u);
    waitFor([] { return false; }, 2000);
    EXPECT_EQ(listener.heard().size(), said);
    for (const LiveListener::Heard& heard : listener.heard())
        EXPECT_EQ(heard.run.name, "Anna") << "no address, no other player";
}

TEST_F(LiveTest, AGameClosedMidRunSaysSoAndItsLineGoesWithTheStation) {
    Scoreboard board(broker_);
    LiveListener listener(broker_);
    auto game = std::make_unique<Game>(&broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return online(board, "hall-1") && listener.connected(); }));
    game->start("Anna");
    ASSERT_TRUE(waitFor([&] { return board.driving("hall-1").has_value(); }));

    game.reset();
    ASSERT_TRUE(waitFor([&] { return !online(board, "hall-1"); }));
    const std::vector<LiveListener::Heard> heard = listener.from("hall-1");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().run.state, LiveRun::State::Stopped);
    // Off line, its line goes at once, not after the seconds a stopped
    // run's line stands.
    QElapsedTimer going;
    going.start();
    EXPECT_TRUE(waitFor([&] { return !board.driving("hall-1"); }));
    EXPECT_LT(going.elapsed(), 2000);
}

TEST_F(LiveTest, AStationSaysAtMostFourThingsASecondTheLatestLast) {
    Scoreboard board(broker_);
    LiveListener listener(broker_);
    Station station(broker_, record("hall-1"), "hall-1");
    ASSERT_TRUE(waitFor([&] { return station.status().connected && listener.connected(); }));
    // A hundred states a second for three seconds.
    QElapsedTimer clock;
    clock.start();
    std::int64_t shown = 0;
    while (clock.elapsed() < 3000) {
        station.showLive({"hall-1", "Anna", ++shown, 0, LiveRun::State::Driving});
        waitFor([] { return false; }, 10);
    }
    ASSERT_TRUE(waitFor([&] {
        const auto heard = listener.from("hall-1");
        return !heard.empty() && heard.back().run.seconds == shown;
    }));
    const std::vector<LiveListener::Heard> heard = listener.from("hall-1");
    EXPECT_GE(heard.size(), 8u);
    EXPECT_LE(heard.size(), 14u);
    // Ten in any two seconds would be closer than a quarter of a second.
    for (std::size_t i = 0; i + 9 < heard.size(); ++i)
        EXPECT_GT(heard[i + 9].at - heard[i].at, 2000) << i;
    EXPECT_TRUE(waitFor([&] {
        const auto line = board.driving("hall-1");
        return line && line->seconds == shown;
    }));
}

TEST_F(LiveTest, AForgedLiveRunIsRefusedByTheBrokerAndByTheBoard) {
    Scoreboard board(broker_);
    LiveListener listener(broker_);
    stations::MqttClient intruder(settingsFor(broker_, "hall-1"));
    bool connected = false;
    QObject::connect(&intruder, &stations::MqttClient::connected, [&] { connected = true; });
    intruder.start();
    ASSERT_TRUE(waitFor([&] { return connected && listener.connected(); }));
    waitFor([] { return false; }, 500);

    const LiveRun forged{"hall-2", "Forged", 1, 0, LiveRun::State::Driving};
    // Under the other station's topic: the ACL lets it go nowhere.
    EXPECT_TRUE(intruder.publishOnce(stations::LiveMessage::topic(Event, "hall-2"),
                                     stations::LiveMessage::encode(forged)));
    // Under its own topic, claiming the other station: the board refuses it.
    EXPECT_TRUE(intruder.publishOnce(stations::LiveMessage::topic(Event, "hall-1"),
                                     stations::LiveMessage::encode(forged)));
    ASSERT_TRUE(waitFor([&] { return board.subscriber().ignored() == 1; }));
    // Its own run, sent after both, marks when they have passed.
    EXPECT_TRUE(intruder.publishOnce(
        stations::LiveMessage::topic(Event, "hall-1"),
        stations::LiveMessage::encode({"hall-1", "Own", 5, 0, LiveRun::State::Driving})));
    EXPECT_TRUE(waitFor([&] { return board.driving("hall-1").has_value(); }));
    EXPECT_EQ(board.driving("hall-1")->name, "Own");
    EXPECT_FALSE(board.driving("hall-2"));
    EXPECT_EQ(board.board().view().driving.size(), 1u);
    EXPECT_TRUE(listener.from("hall-2").empty());
    EXPECT_EQ(board.subscriber().ignored(), 1u);
}

} // namespace
} // namespace stiromat::test

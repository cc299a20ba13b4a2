// SPDX-License-Identifier: GPL-3.0-or-later
// A station's run going on, through one real Mosquitto on loopback
// configured by tools/event-broker.sh: how long a new state of the run
// takes from the station's publisher to the board and to each of 200
// pages open on it (median, 99th percentile, worst), the pages each a
// WebSocket on a thread of their own as phones are computers of their
// own; and the game's drive ticks, every 150 ms on its own thread, while
// its run is shown live to a broker frozen (SIGSTOP) mid-run, beside the
// same game without a broker: the ticks outside 150 ± 2 ms and the largest
// miss. Run it at real-time priority (chrt -f 50) for the ticks' figures.

#include "stations/GameFixture.h"
#include "stations/StationFixture.h"

#include "scoreboard/BoardJson.h"
#include "scoreboard/WebBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace stiromat;
using namespace stiromat::test;
using Clock = std::chrono::steady_clock;

constexpr int Pages = 200;
constexpr int States = 60;

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The pages, on a thread of their own: for each state sent, how long each
// page took to be shown its seconds.
class Phones {
public:
    Phones(std::uint16_t port, int pages) {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this, port, pages] {
                for (int i = 0; i < pages; ++i) {
                    auto* socket = new QWebSocket;
                    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                                     [this, socket](const QString& text) { shown(socket, text); });
                    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live").arg(port)));
                    sockets_.push_back(socket);
                }
            },
            Qt::BlockingQueuedConnection);
    }
    Phones(const Phones&) = delete;
    Phones& operator=(const Phones&) = delete;
    ~Phones() {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                qDeleteAll(sockets_);
                context_.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    void sending(std::int64_t seconds) {
        const std::lock_guard lock(mutex_);
        sent_[seconds] = Clock::now();
    }
    // The pages that were shown these seconds, or any board at all.
    int showing(std::int64_t seconds) const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(
            seen_.begin(), seen_.end(), [seconds](const auto& e) { return e.second >= seconds; }));
    }
    std::vector<double> latencies() const {
        const std::lock_guard lock(mutex_);
        return latencies_;
    }

private:
    void shown(QWebSocket* socket, const QString& text) {
        const auto now = Clock::now();
        const QJsonArray driving =
            QJsonDocument::fromJson(text.toUtf8()).object()["driving"].toArray();
        const std::int64_t seconds =
            driving.isEmpty() ? 0 : driving.first().toObject()["seconds"].toInteger();
        const std::lock_guard lock(mutex_);
        auto& last = seen_.try_emplace(socket, -1).first->second;
        if (seconds > last) {
            if (const auto sent = sent_.find(seconds); sent != sent_.end() && last >= 0)
                latencies_.push_back(
                    std::chrono::duration<double, std::milli>(now - sent->second).count());
            last = seconds;
        }
    }

    QThread thread_;
    QObject context_;
    std::vector<QWebSocket*> sockets_;
    mutable std::mutex mutex_;
    std::map<std::int64_t, Clock::time_point> sent_;
    std::map<const QWebSocket*, std::int64_t> seen_;
    std::vector<double> latencies_;
};

void BM_LiveStateReachesTheBoardAndTwoHundredPages(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder folder;
        EventBroker broker(Event, {"hall-1"});
        if (!broker.valid() || !broker.start()) {
            state.SkipWithError("no broker: tools/event-broker.sh or mosquitto failed");
            return;
        }
        Scoreboard board(broker);
        scoreboard::WebBoard web;
        const std::uint16_t port = web.listen(scoreboard::parseHttpAddress("127.0.0.1:0"));
        std::map<std::int64_t, Clock::time_point> sent;
        std::vector<double> onBoard;
        std::int64_t shownOnBoard = 0;
        QObject::connect(&board.board(), &scoreboard::LiveBoard::changed, &web,
                         [&](const scoreboard::BoardView& view) {
                             if (!view.driving.empty() &&
                                 view.driving.front().seconds > shownOnBoard) {
                                 shownOnBoard = view.driving.front().seconds;
                                 onBoard.push_back(millisecondsSince(sent[shownOnBoard]));
                             }
                             web.publish(scoreboard::boardJson(view));
                         });
        Station station(broker, folder.file("hall-1.event"), "hall-1");
        Phones phones(port, Pages);
        if (!waitFor([&] { return station.status().connected && web.viewers() == Pages; })) {
            state.SkipWithError("the station or the pages did not connect");
            return;
        }
        // A run starts a while after its station came on line, not as the
        // board takes in that it did.
        waitFor([] { return false; }, 1000);
        for (std::int64_t seconds = 1; seconds <= States; ++seconds) {
            const auto start = Clock::now();
            sent[seconds] = start;
            phones.sending(seconds);
            station.showLive({"hall-1", "Anna", seconds, 0, stations::LiveRun::State::Driving});
            if (!waitFor([&] { return phones.showing(seconds) == Pages; }, 10000)) {
                state.SkipWithError("a state did not reach every page within 10 s");
                return;
            }
            // A game's looks are a quarter of a second apart.
            waitFor([&] { return millisecondsSince(start) >= 300; });
        }
        const std::vector<double> onPages = phones.latencies();
        state.SetIterationTime(percentile(onPages, 0.99) / 1000);
        state.counters["pages"] = Pages;
        state.counters["states"] = States;
        state.counters["board_median_ms"] = percentile(onBoard, 0.5);
        state.counters["board_p99_ms"] = percentile(onBoard, 0.99);
        state.counters["pages_median_ms"] = percentile(onPages, 0.5);
        state.counters["pages_p99_ms"] = percentile(onPages, 0.99);
        state.counters["pages_worst_ms"] = percentile(onPages, 1.0);
    }
}
BENCHMARK(BM_LiveStateReachesTheBoardAndTwoHundredPages)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The periods between a game's drive ticks over a minute of its run, its
// points rising at every tick so that each look finds the run changed.
std::vector<qint64> tickPeriods(Game& game, std::chrono::seconds length) {
    std::vector<qint64> periods;
    Clock::time_point last{};
    int ticks = 0;
    game.onTick = [&] {
        const auto now = Clock::now();
        if (last != Clock::time_point{})
            periods.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;
        if (++ticks % 7 == 0)
            game.clock.advance(1);
    };
    const auto until = Clock::now() + length;
    waitFor([&] { return Clock::now() >= until; }, static_cast<int>(length.count() * 2000));
    game.onTick = nullptr;
    return periods;
}

void countTicks(benchmark::State& state, const std::string& prefix,
                const std::vector<qint64>& periods) {
    const auto off = std::count_if(periods.begin(), periods.end(),
                                   [](qint64 p) { return p < 148000 || p > 152000; });
    qint64 miss = 0;
    for (const qint64 period : periods)
        miss = std::max(miss, std::abs(period - 150000));
    state.counters[prefix + "ticks"] = static_cast<double>(periods.size());
    state.counters[prefix + "off_pace"] = static_cast<double>(off);
    state.counters[prefix + "largest_miss_us"] = static_cast<double>(miss);
}

void BM_DriveTicksWithTheBrokerFrozenMidRun(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder folder;
        EventBroker broker(Event, {"hall-1"});
        if (!broker.valid() || !broker.start()) {
            state.SkipWithError("no broker: tools/event-broker.sh or mosquitto failed");
            return;
        }
        std::vector<qint64> frozen;
        std::size_t heard = 0;
        {
            Scoreboard board(broker);
            Game game(&broker, folder.file("hall-1.event"), "hall-1");
            if (!waitFor([&] {
                    const auto& stations = board.subscriber().stations();
                    return stations.contains("hall-1") && stations.at("hall-1").online;
                })) {
                state.SkipWithError("the station did not reach the broker");
                return;
            }
            game.start("Anna");
            game.offTheTrack(true);
            if (!waitFor([&] { return board.driving("hall-1").has_value(); })) {
                state.SkipWithError("the run did not show on the board");
                return;
            }
            broker.freeze();
            frozen = tickPeriods(game, std::chrono::seconds(60));
            broker.thaw();
            // The board hears the run again once the broker is back.
            const std::int64_t seconds = game.form().runSoFar().seconds;
            waitFor([&] {
                const auto line = board.driving("hall-1");
                return line && line->seconds >= seconds;
            });
            heard = board.driving("hall-1") ? 1 : 0;
        }
        std::vector<qint64> alone;
        {
            Game game(nullptr, folder.file("alone.event"), "alone");
            game.start("Anna");
            game.offTheTrack(true);
            alone = tickPeriods(game, std::chrono::seconds(60));
        }
        state.SetIterationTime(120);
        state.counters["realtime"] = sched_getscheduler(0) == SCHED_FIFO ? 1 : 0;
        countTicks(state, "frozen_", frozen);
        countTicks(state, "no_broker_", alone);
        state.counters["shown_again"] = static_cast<double>(heard);
    }
}
BENCHMARK(BM_DriveTicksWithTheBrokerFrozenMidRun)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Fifty stations of two hundred runs each through one real Mosquitto on
// loopback, configured by tools/event-broker.sh, to one scoreboard's
// subscriber and board in this process, every station finishing its runs
// as fast as its record takes them: how long a board update takes (99th
// percentile, as its own work and on the wall), how long a finish takes from
// the record to the board and to a page open on it (99th percentiles), and
// the whole event's time; and the same with all fifty driving meanwhile,
// each showing a new state of its run at every look of its game, four a
// second, the board's updates from what they show timed with the rest,
// also those it makes at its own pace.

#include "stations/PageWatch.h"
#include "stations/StationFixture.h"

#include <QDateTime>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace stiromat;
using namespace stiromat::test;

constexpr int Stations = 50;
constexpr int RunsEach = 200;

qint64 threadMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The application, timing the events it hands to the objects watched:
// the board's own timers, whose updates come from no caller.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    std::function<bool(const QObject*)> watched;
    std::function<void(qint64 work, qint64 wall)> took;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!watched || !watched(receiver))
            return QCoreApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadMicroseconds();
        const bool done = QCoreApplication::notify(receiver, event);
        took(threadMicroseconds() - cpu, clock.nsecsElapsed() / 1000);
        return done;
    }
};

double percentile99(std::vector<qint64> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[values.size() * 99 / 100]);
}

void fiftyStations(benchmark::State& state, bool driving) {
    auto* application = static_cast<TimedApplication*>(QCoreApplication::instance());
    for (auto _ : state) {
        std::vector<std::string> names;
        for (int i = 0; i < Stations; ++i)
            names.push_back("hall-" + std::to_string(i));
        TempFolder folder;
        EventBroker broker(Event, names);
        if (!broker.valid() || !broker.start()) {
            state.SkipWithError("no broker: tools/event-broker.sh or mosquitto failed");
            return;
        }
        Scoreboard board(broker, Scoreboard::Feed::ByCaller);
        PageWatch page(board.board());
        if (!waitFor([&] { return page.open(); })) {
            state.SkipWithError("the page did not open");
            return;
        }
        std::vector<qint64> work;
        std::vector<qint64> wall;
        std::vector<qint64> arrival;
        QObject::connect(&board.subscriber(), &stations::Subscriber::runs, &board.board(),
                         [&](const std::vector<event::Run>& runs) {
                             const qint64 now = QDateTime::currentMSecsSinceEpoch();
                             for (const event::Run& run : runs)
                                 arrival.push_back(now - finishedMilliseconds(run));
                             QElapsedTimer clock;
                             clock.start();
                             const qint64 cpu = threadMicroseconds();
                             board.take(runs);
                             work.push_back(threadMicroseconds() - cpu);
                             wall.push_back(clock.nsecsElapsed() / 1000);
                             for (const event::Run& run : runs)
                                 page.taken(run, board.runs());
                         });
        // An update from the live states counts when it changed what the
        // viewers see; most wait for the board's pace, or ride with runs.
        int changes = 0;
        QObject::connect(&board.board(), &scoreboard::LiveBoard::changed,
                         [&changes] { ++changes; });
        int changesBefore = 0;
        const auto timed = [&](qint64 cpu, qint64 elapsed) {
            if (changes == changesBefore)
                return;
            work.push_back(cpu);
            wall.push_back(elapsed);
        };
        QObject::connect(&board.subscriber(), &stations::Subscriber::live, &board.board(),
                         [&](const std::vector<stations::LiveRun>& runs) {
                             changesBefore = changes;
                             QElapsedTimer clock;
                             clock.start();
                             const qint64 cpu = threadMicroseconds();
                             board.board().takeLive(runs);
                             timed(threadMicroseconds() - cpu, clock.nsecsElapsed() / 1000);
                         });
        // The updates the board makes at its own pace, from its timers.
        application->watched = [&](const QObject* receiver) {
            changesBefore = changes;
            return receiver->parent() == &board.board();
        };
        application->took = timed;
        std::vector<std::unique_ptr<Station>> stations;
        for (const std::string& name : names)
            stations.push_back(
                std::make_unique<Station>(broker, folder.file(name + ".event"), name));
        // Each station first makes sure its name is its own; the runs are
        // timed from then on.
        if (!waitFor([&] {
                return std::all_of(stations.begin(), stations.end(),
                                   [](const auto& station) { return station->status().connected; });
            })) {
            state.SkipWithError("not every station reached the broker");
            return;
        }
        // Each game looks at its run four times a second, and finds it
        // changed each time.
        QTimer looks;
        looks.setInterval(250);
        std::int64_t seconds = 0;
        QObject::connect(&looks, &QTimer::timeout, [&] {
            ++seconds;
            for (int i = 0; i < Stations; ++i)
                stations[static_cast<std::size_t>(i)]->showLive(
                    {{},
                     "Driver " + std::to_string(i),
                     seconds,
                     10 * (seconds % 7),
                     stations::LiveRun::State::Driving});
        });
        if (driving)
            looks.start();
        QElapsedTimer event;
        event.start();
        for (int run = 0; run < RunsEach; ++run)
            for (int i = 0; i < Stations; ++i) {
                stations[static_cast<std::size_t>(i)]->finish("Player " + std::to_string(run),
                                                              60 + run % 300, i % 7 * 10);
                QCoreApplication::processEvents();
            }
        if (!waitFor([&] { return board.runs() == Stations * RunsEach; }, 600000) ||
            !waitFor([&] { return page.sinceFinish().size() == Stations * RunsEach; })) {
            state.SkipWithError("not every run reached the board and its page within ten minutes");
            return;
        }
        state.SetIterationTime(static_cast<double>(event.elapsed()) / 1000);
        looks.stop();
        application->watched = nullptr;
        const bool once = board.handedOn().size() == Stations * RunsEach &&
                          std::all_of(board.handedOn().begin(), board.handedOn().end(),
                                      [](const auto& entry) { return entry.second == 1; });
        state.counters["runs"] = static_cast<double>(board.runs());
        state.counters["each_once"] = once ? 1 : 0;
        state.counters["updates"] = static_cast<double>(work.size());
        state.counters["update_p99_work_ms"] = percentile99(work) / 1000;
        state.counters["update_p99_wall_ms"] = percentile99(wall) / 1000;
        state.counters["finish_to_board_p99_ms"] = percentile99(arrival);
        state.counters["finish_to_page_p99_ms"] = percentile99(page.sinceFinish());
        if (driving)
            state.counters["live_lines"] = static_cast<double>(board.board().view().driving.size());
    }
}

void BM_FiftyStationsOfTwoHundredRuns(benchmark::State& state) {
    fiftyStations(state, false);
}
BENCHMARK(BM_FiftyStationsOfTwoHundredRuns)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_FiftyStationsOfTwoHundredRunsAllDriving(benchmark::State& state) {
    fiftyStations(state, true);
}
BENCHMARK(BM_FiftyStationsOfTwoHundredRunsAllDriving)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

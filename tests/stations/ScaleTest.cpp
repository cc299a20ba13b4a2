// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/PageWatch.h"
#include "stations/StationFixture.h"

#include <QDateTime>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace stiromat::test {
namespace {

// The resident memory of this process, in bytes.
std::size_t residentBytes() {
    std::ifstream status("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    status >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

qint64 threadMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

qint64 percentile99(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() * 99 / 100];
}

// Fifty stations with two hundred runs each through one broker: the board
// ends with every run exactly once, fast enough for a hall, and a page
// open on it sees each finish soon after.
// Built for debugging, with the sanitizers, the same work takes many times
// as long: there a smaller event looks for the same faults.
TEST(Scale, FiftyStationsOfTwoHundredRunsReachOneBoardEachOnce) {
#ifdef NDEBUG
    constexpr int Stations = 50;
    constexpr int RunsEach = 200;
#else
    constexpr int Stations = 10;
    constexpr int RunsEach = 50;
#endif
    std::vector<std::string> names;
    for (int i = 0; i < Stations; ++i)
        names.push_back("hall-" + std::to_string(i));
    TempFolder folder;
    EventBroker broker(Event, names);
    ASSERT_TRUE(broker.valid());
    ASSERT_TRUE(broker.start());

    Scoreboard board(broker, Scoreboard::Feed::ByCaller);
    PageWatch page(board.board());
    ASSERT_TRUE(waitFor([&] { return page.open(); }));
    // The board's own work per update (thread time), and the same as the
    // clock on the wall sees it, which on a loaded machine also holds the
    // time other processes had the core.
    std::vector<qint64> updates;
    std::vector<qint64> wallUpdates;
    std::vector<qint64> latencies;
    QObject::connect(&board.subscriber(), &stations::Subscriber::runs, &board.board(),
                     [&](const std::vector<event::Run>& runs) {
                         const qint64 now = QDateTime::currentMSecsSinceEpoch();
                         for (const event::Run& run : runs)
                             latencies.push_back(now - finishedMilliseconds(run));
                         QElapsedTimer update;
                         update.start();
                         const qint64 cpu = threadMicroseconds();
                         board.take(runs);
                         updates.push_back(threadMicroseconds() - cpu);
                         wallUpdates.push_back(update.nsecsElapsed() / 1000);
                         for (const event::Run& run : runs)
                             page.taken(run, board.runs());
                     });
    const std::size_t before = residentBytes();
    std::vector<std::unique_ptr<Station>> stations;
    for (const std::string& name : names)
        stations.push_back(std::make_unique<Station>(broker, folder.file(name + ".event"), name));
    // Each station first makes sure its name is its own; the runs are timed
    // from then on.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(stations.begin(), stations.end(),
                           [](const auto& station) { return station->status().connected; });
    }));
    for (int run = 0; run < RunsEach; ++run)
        for (int i = 0; i < Stations; ++i) {
            stations[static_cast<std::size_t>(i)]->finish("Player " + std::to_string(run),
                                                          60 + run % 300, i % 7 * 10);
            QCoreApplication::processEvents();
        }
    EXPECT_TRUE(waitFor([&] { return board.runs() == Stations * RunsEach; }, 300000));
    EXPECT_TRUE(waitFor([&] { return page.sinceFinish().size() == Stations * RunsEach; }));
    EXPECT_EQ(board.handedOn().size(), static_cast<std::size_t>(Stations * RunsEach));
    EXPECT_TRUE(std::all_of(board.handedOn().begin(), board.handedOn().end(),
                            [](const auto& entry) { return entry.second == 1; }));
    const qint64 updateP99 = percentile99(updates);
    const qint64 latencyP99 = percentile99(latencies);
    const qint64 pageP99 = percentile99(page.sinceFinish());
    const qint64 takenToPageP99 = percentile99(page.sinceTaken());
    std::printf("board updates: %zu, p99 %lld µs of work, %lld µs on the wall; finish to board "
                "p99 %lld ms, to the page p99 %lld ms (%lld ms of it after the board took it); "
                "memory %zu MiB (process, stations included) grown by %zu MiB\n",
                updates.size(), static_cast<long long>(updateP99),
                static_cast<long long>(percentile99(wallUpdates)),
                static_cast<long long>(latencyP99), static_cast<long long>(pageP99),
                static_cast<long long>(takenToPageP99), residentBytes() >> 20,
                (residentBytes() - before) >> 20);
    // The board's work is held to its bound only as the board ships. From
    // a finish to the page is the wall's time, which a loaded machine
    // stretches: the benchmark measures it. What is held here is that the
    // page is sent a run soon after the board has it, not at the next
    // keep-alive.
#ifdef NDEBUG
    EXPECT_LE(updateP99, 50000);
    // The whole process, its fifty stations included, holds less than a
    // scoreboard may.
    EXPECT_LE(residentBytes(), std::size_t{100} << 20);
#endif
    EXPECT_LE(takenToPageP99, 2000);
}

} // namespace
} // namespace stiromat::test

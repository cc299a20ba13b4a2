// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips of the stream link against the brick-sim program on loopback
// TCP: one cmd request, and the requests of one drive tick. Reports the
// median and the 99th percentile of each.

#include "support/ChildProcess.h"

#include "base/tarn.h"
#include "link/BrickLibraryFactory.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One brick-sim for the whole run, reached through the game's own library.
struct Link {
    // Port 0 has the system pick a free port, which the constructor reads from the program's
    // announcement. Members are built in this order, so the server is running before the library
    // opens its link, and the library is destroyed first.
    stiromat::test::ChildProcess server{BRICK_SIM_PROGRAM,
                                        {"--listen", "127.0.0.1:0", "--headless"}};
    std::unique_ptr<stiromat::tarn> library = stiromat::link::makeBrickLibrary();

    Link() {
        const auto announced = server.readLine(10s);
        const std::string prefix = "Listening on ";
        library->OpenLink("tcp:" + announced.value_or(prefix).substr(prefix.size()));
    }

    void send(std::string text) {
        std::int32_t first = 2;
        std::int32_t second = 0;
        library->SendCommand(text, first, second, stiromat::OptionalValue::Omitted);
    }
};

Link& link() {
    // Built at the first call, which comes from a running benchmark, so the QCoreApplication in
    // main already exists.
    static Link shared;
    return shared;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is rounded down, without interpolation: of 200 samples, 0.99 * 199 = 197.01 picks
    // index 197.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

template <typename Work> void measure(benchmark::State& state, Work work) {
    std::vector<double> microseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto took = std::chrono::steady_clock::now() - start;
        // Stored after the clock is read, so the vector's growth stays out of the samples.
        microseconds.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
    state.counters["median_us"] = percentile(microseconds, 0.5);
    state.counters["p99_us"] = percentile(microseconds, 0.99);
}

void BM_CommandRoundTrip(benchmark::State& state) {
    // Fetched before the loop, to keep the server's start out of the timings.
    Link& shared = link();
    measure(state, [&] { shared.send("setv 31,2,1"); });
}
// Wall time, since CPU time would miss the waiting on the other process.
BENCHMARK(BM_CommandRoundTrip)->UseRealTime();

void BM_DriveTick(benchmark::State& state) {
    Link& shared = link();
    // All six requests make one sample, so the percentiles are those of whole ticks.
    measure(state, [&] {
        shared.send("dir 2,3");
        shared.send("out 1,1");
        shared.send("out 2,3");
        shared.send("setv 31,2,1");
        shared.send("poll 9,2");
        shared.send("poll 9,1");
    });
}
BENCHMARK(BM_DriveTick)->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A whole drive tick over a firmata: port, through the game's library, to
// the stock StandardFirmata sketch on the emulated board behind brick-sim's
// pseudo-terminal. Polls answer from the board's latest reports, so a tick
// costs the writes alone. The ticks come a game's tick apart.

#include "support/ChildProcess.h"
#include "support/StandardFirmata.h"

#include "base/tarn.h"
#include "link/BrickLibraryFactory.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void DriveTickOverFirmata(benchmark::State& state, const std::string& image) {
    stiromat::test::ChildProcess server(BRICK_SIM_PROGRAM,
                                        {"--board", image, "--pty", "--headless"});
    const std::string device = server.readLine(10s).value_or("");
    auto library = stiromat::link::makeBrickLibrary();
    library->OpenLink("firmata:" + device);
    const auto send = [&](std::string text) {
        std::int32_t first = 2;
        std::int32_t second = 0;
        return library->SendCommand(text, first, second, stiromat::OptionalValue::Omitted);
    };
    send("senm 1,4,0");
    send("senm 2,1,0");
    std::vector<double> milliseconds;
    bool turn = false;
    for (auto _ : state) {
        // The motor set changes every other tick, as a player steers.
        turn = !turn;
        const auto start = Clock::now();
        send(turn ? "dir 2,3" : "dir 0,1");
        send(turn ? "out 1,1" : "out 1,3");
        send(turn ? "out 2,3" : "out 2,1");
        send("setv 31,2,1");
        benchmark::DoNotOptimize(send("poll 9,2"));
        benchmark::DoNotOptimize(send("poll 9,1"));
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(took / 1000);
        milliseconds.push_back(took);
        std::this_thread::sleep_for(
            150ms - std::min(150ms, std::chrono::milliseconds(static_cast<long>(took))));
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["worst_ms"] = percentile(milliseconds, 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const stiromat::test::FetchedImage& firmata = stiromat::test::standardFirmata();
    if (firmata.path.empty()) {
        std::printf("no StandardFirmata image: %s\n", firmata.reason.c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("DriveTick/OverFirmata", DriveTickOverFirmata, firmata.path)
        ->UseManualTime()
        ->Iterations(200);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated board: emulated seconds per wall second unpaced, with our
// firmware, a probe that sleeps and one that never does, and the stock
// StandardFirmata; how well pacing holds with every core kept busy; how
// long the brick firmware takes to answer in emulated time; and a
// request's round trip through the paced board. Cases whose image is
// missing are left out.
#include "board/Board.h"
#include "board/PacedBoard.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using stiromat::board::Board;
using stiromat::board::FirmwareImage;
using stiromat::board::PacedBoard;
using Clock = std::chrono::steady_clock;

namespace {

const std::string ProbeHex = std::string(BOARD_IMAGES_DIR) + "/probe.hex";
const std::string BusyProbeHex = std::string(BOARD_IMAGES_DIR) + "/probe-busy.hex";
// BRICK_IMAGE runs another build of the firmware, to compare two.
const std::string BrickHex = std::getenv("BRICK_IMAGE") ? std::getenv("BRICK_IMAGE") : BRICK_HEX;

// The Arduino core's 115200 baud: 16 MHz / 8 / (16 + 1), ten bits a byte.
constexpr int Baud = 16'000'000 / 8 / 17;
constexpr std::chrono::nanoseconds Frame{10'000'000'000LL / Baud};

// The stock StandardFirmata image as tools/fetch-firmata.sh gives it, or
// nothing when it cannot be had.
std::string firmataHex() {
    FILE* fetch = ::popen(SOURCE_DIR "/tools/fetch-firmata.sh 2>/dev/null", "r");
    if (!fetch)
        return {};
    char line[4096] = {};
    const bool read = std::fgets(line, sizeof line, fetch) != nullptr;
    const int status = ::pclose(fetch);
    std::string path = read ? line : "";
    while (!path.empty() && path.back() == '\n')
        path.pop_back();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? path : std::string();
}

// Emulated seconds per wall second, unpaced, in steps of 20 ms (about a
// game's tick); with the brick firmware, a request every `requestEvery`
// steps.
void Unpaced(benchmark::State& state, const std::string& path, int requestEvery) {
    Board board(FirmwareImage::load(path));
    int step = 0;
    int seq = 0;
    const auto started = board.time();
    for (auto _ : state) {
        if (requestEvery > 0 && ++step % requestEvery == 0) {
            seq = seq % 65535 + 1;
            board.writeSerial(std::to_string(seq) + " value 3\n");
        }
        board.runUntil(board.time() + 20ms);
        benchmark::DoNotOptimize(board.readSerial());
    }
    state.counters["emulated_s_per_wall_s"] = benchmark::Counter(
        std::chrono::duration<double>(board.time() - started).count(), benchmark::Counter::kIsRate);
}

// Emulated time from a request's line end to the reply's first and last
// byte written, stepping the board finely: the firmware's own share of a
// round trip, which no host can make up for.
void FirmwareAnswer(benchmark::State& state, const std::string& request) {
    Board board(FirmwareImage::load(BrickHex));
    board.runUntil(100ms);
    board.readSerial();
    std::chrono::nanoseconds first{0};
    std::chrono::nanoseconds last{0};
    for (auto _ : state) {
        const auto lineEnd = board.time() + static_cast<long>(request.size()) * Frame;
        board.writeSerial(request);
        std::string reply;
        first = last = {};
        while (reply.empty() || reply.back() != '\n') {
            board.runUntil(board.time() + 2us);
            const std::string bytes = board.readSerial();
            if (!bytes.empty() && reply.empty())
                first = board.time() - lineEnd;
            reply += bytes;
        }
        last = board.time() - lineEnd;
        board.runUntil(board.time() + 20ms);
        board.readSerial();
    }
    state.counters["first_byte_us"] = std::chrono::duration<double, std::micro>(first).count();
    state.counters["last_byte_us"] = std::chrono::duration<double, std::micro>(last).count();
}

// Paced, while as many threads as the argument says spin beside it: how
// far emulated time falls behind the wall clock, and how often the board
// gave up a lag of more than a second.
void PacedUnderLoad(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        PacedBoard board(FirmwareImage::load(path));
        std::atomic<bool> spinning{true};
        std::vector<std::thread> load;
        for (long i = 0; i < state.range(0); ++i)
            load.emplace_back([&] {
                while (spinning.load(std::memory_order_relaxed))
                    benchmark::DoNotOptimize(i);
            });
        board.start();
        std::this_thread::sleep_for(500ms);
        const auto wallFrom = Clock::now();
        const auto emulatedFrom = board.emulatedTime();
        std::this_thread::sleep_for(5s);
        const double wall = std::chrono::duration<double>(Clock::now() - wallFrom).count();
        const double emulated =
            std::chrono::duration<double>(board.emulatedTime() - emulatedFrom).count();
        spinning = false;
        for (std::thread& thread : load)
            thread.join();
        state.counters["emulated_per_wall"] = emulated / wall;
        state.counters["lags_given_up"] = static_cast<double>(board.lagsGivenUp());
    }
}

bool readable(int fd, int milliseconds) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, milliseconds) == 1;
}

// One request through the paced board to the firmware and its reply back,
// in wall time, against the time its bytes take on the wire. The reply is
// complete with its LF, or, when the reply has no line end, at
// `replyBytes`. The requests come a game tick apart.
void RoundTrip(benchmark::State& state, const std::string& path, const std::string& request,
               std::size_t replyBytes, int baud) {
    PacedBoard board(FirmwareImage::load(path));
    board.start();
    // Let it come up and say what it says at start-up.
    std::this_thread::sleep_for(300ms);
    board.readSerial();
    const auto complete = [&](const std::string& reply) {
        return replyBytes == 0 ? !reply.empty() && reply.back() == '\n'
                               : reply.size() >= replyBytes;
    };
    double worst = 0;
    double total = 0;
    std::size_t replySize = 0;
    for (auto _ : state) {
        const auto asked = Clock::now();
        board.writeSerial(request);
        std::string reply;
        while (!complete(reply) && Clock::now() - asked < 1s)
            if (readable(board.readyFd(), 100))
                reply += board.readSerial();
        const double taken = std::chrono::duration<double>(Clock::now() - asked).count();
        worst = std::max(worst, taken);
        total += taken;
        state.SetIterationTime(taken);
        if (!complete(reply)) {
            state.SkipWithError("no reply");
            break;
        }
        replySize = reply.size();
        std::this_thread::sleep_for(20ms);
    }
    const double wire = static_cast<double>(request.size() + replySize) * 10 / baud;
    state.counters["wire_ms"] = wire * 1000;
    state.counters["worst_ms"] = worst * 1000;
    state.counters["mean_per_wire"] = total / static_cast<double>(state.iterations()) / wire;
}

} // namespace

int main(int argc, char** argv) {
    const long Cores = std::max(1u, std::thread::hardware_concurrency());
    if (std::filesystem::exists(BrickHex)) {
        benchmark::RegisterBenchmark("Unpaced/BrickFirmwareIdle", Unpaced, BrickHex, 0)
            ->UseRealTime();
        benchmark::RegisterBenchmark("Unpaced/BrickFirmwareAsked", Unpaced, BrickHex, 1)
            ->UseRealTime();
        // "1234 cmd 2 0 out 2,1" and its reply line.
        benchmark::RegisterBenchmark("RoundTrip/BrickFirmware", RoundTrip, BrickHex,
                                     std::string("1234 cmd 2 0 out 2,1\n"), 0, Baud)
            ->UseManualTime()
            ->Iterations(200);
        for (const char* request : {"1234 cmd 2 0 out 2,1\n", "7 cmd 2 0 poll 9,1\n",
                                    "12 value 3\n", "9 cmd 2 0 jump 1\n"})
            benchmark::RegisterBenchmark(
                ("FirmwareAnswer/" + std::string(request, std::strlen(request) - 1)).c_str(),
                FirmwareAnswer, std::string(request))
                ->Iterations(20);
        benchmark::RegisterBenchmark("PacedUnderLoad/BrickFirmware", PacedUnderLoad, BrickHex)
            ->Arg(0)
            ->Arg(Cores)
            ->Iterations(1)
            ->UseRealTime();
    } else {
        std::printf("%s was not built: the brick firmware's cases are left out\n",
                    BrickHex.c_str());
    }
    if (std::filesystem::exists(ProbeHex)) {
        benchmark::RegisterBenchmark("Unpaced/SleepingProbe", Unpaced, ProbeHex, 0)->UseRealTime();
        benchmark::RegisterBenchmark("Unpaced/BusyLoop", Unpaced, BusyProbeHex, 0)->UseRealTime();
        // A 20-byte request answered with 8 bytes once it is all in.
        const std::string request = "Q\x12" + std::string(18, 'q');
        benchmark::RegisterBenchmark("RoundTrip/Probe", RoundTrip, ProbeHex, request, 8, Baud)
            ->UseManualTime()
            ->Iterations(200);
    }
    if (const std::string firmata = firmataHex(); !firmata.empty()) {
        benchmark::RegisterBenchmark("Unpaced/StandardFirmata", Unpaced, firmata, 0)->UseRealTime();
        benchmark::RegisterBenchmark("PacedUnderLoad/StandardFirmata", PacedUnderLoad, firmata)
            ->Arg(0)
            ->Arg(1)
            ->Arg(Cores)
            ->Iterations(1)
            ->UseRealTime();
    } else {
        std::printf("tools/fetch-firmata.sh gave no image: StandardFirmata's cases are left out\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

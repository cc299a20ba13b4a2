// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim --board with the brick firmware, reached over its
// pseudo-terminal as the game reaches a real brick: one request's round
// trip against the time its bytes take on the wire, and the requests of a
// whole drive tick, both on the bare line and through the game's library.
// The requests come a game's tick apart. BRICK_IMAGE runs another build of
// the firmware, to compare two.

#include "support/ChildProcess.h"

#include "base/tarn.h"
#include "link/BrickLibraryFactory.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The Arduino core's 115200 baud: 16 MHz / 8 / (16 + 1), ten bits a byte.
constexpr double Baud = 16'000'000.0 / 8 / 17;

const std::string BrickHex = std::getenv("BRICK_IMAGE") ? std::getenv("BRICK_IMAGE") : BRICK_HEX;

// One brick-sim with the firmware for the whole run.
struct Served {
    stiromat::test::ChildProcess server{BRICK_SIM_PROGRAM,
                                        {"--board", BrickHex, "--pty", "--headless"}};
    std::string device = server.readLine(10s).value_or("");
};

Served& served() {
    static Served shared;
    return shared;
}

// The bare line: requests written and reply lines read on the device.
class Line {
public:
    explicit Line(const std::string& device)
        : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) {
        // Let the reset that opening brings pass, and its greeting.
        std::this_thread::sleep_for(300ms);
        drain();
    }
    ~Line() { ::close(fd_); }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Sends "<seq> <request>" and waits for its reply line; the bytes of
    // both, or 0 when no reply came.
    std::size_t ask(const std::string& request) {
        seq_ = seq_ % 65535 + 1;
        const std::string line = std::to_string(seq_) + " " + request + "\n";
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 0;
        std::string reply;
        const auto until = Clock::now() + 1s;
        while (reply.empty() || reply.back() != '\n') {
            pollfd entry{fd_, POLLIN, 0};
            if (Clock::now() > until || ::poll(&entry, 1, 100) < 0)
                return 0;
            char bytes[64];
            const ssize_t count = ::read(fd_, bytes, sizeof bytes);
            if (count > 0)
                reply.append(bytes, static_cast<std::size_t>(count));
        }
        return line.size() + reply.size();
    }

private:
    void drain() {
        char bytes[256];
        while (::read(fd_, bytes, sizeof bytes) > 0) {
        }
    }

    int fd_;
    int seq_ = 0;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Times each iteration's requests, a game's tick apart, and reports the
// median, the 99th percentile and the worst, and the mean against the
// bytes' wire time.
template <typename Work> void measure(benchmark::State& state, Work work) {
    std::vector<double> milliseconds;
    double wire = 0;
    double taken = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::size_t bytes = work();
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(took / 1000);
        if (bytes == 0) {
            state.SkipWithError("no reply");
            break;
        }
        milliseconds.push_back(took);
        taken += took;
        wire += static_cast<double>(bytes) * 10 / Baud * 1000;
        std::this_thread::sleep_for(
            150ms - std::min(150ms, std::chrono::milliseconds(static_cast<long>(took))));
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["worst_ms"] = percentile(milliseconds, 1);
    state.counters["wire_ms"] =
        milliseconds.empty() ? 0 : wire / static_cast<double>(milliseconds.size());
    state.counters["mean_per_wire"] = wire > 0 ? taken / wire : 0;
}

const std::vector<std::string> DriveTick = {
    "cmd 2 0 dir 2,3",     "cmd 2 0 out 1,1",  "cmd 2 0 out 2,3",
    "cmd 2 0 setv 31,2,1", "cmd 2 0 poll 9,2", "cmd 2 0 poll 9,1",
};

void RoundTripOverPty(benchmark::State& state) {
    Line line(served().device);
    measure(state, [&] { return line.ask("cmd 2 0 out 2,1"); });
}

void DriveTickOverPty(benchmark::State& state) {
    Line line(served().device);
    measure(state, [&] {
        std::size_t bytes = 0;
        for (const std::string& request : DriveTick) {
            const std::size_t one = line.ask(request);
            if (one == 0)
                return std::size_t{0};
            bytes += one;
        }
        return bytes;
    });
}

void DriveTickThroughTheLibrary(benchmark::State& state) {
    auto library = stiromat::link::makeBrickLibrary();
    library->OpenLink("serial:" + served().device);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& request : DriveTick) {
            std::string text = request.substr(std::string("cmd 2 0 ").size());
            std::int32_t first = 2;
            std::int32_t second = 0;
            library->SendCommand(text, first, second, stiromat::OptionalValue::Omitted);
        }
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(took / 1000);
        milliseconds.push_back(took);
        std::this_thread::sleep_for(100ms);
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (!std::filesystem::exists(BrickHex)) {
        std::printf("%s was not built: nothing to measure\n", BrickHex.c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("RoundTrip/OverPty", RoundTripOverPty)
        ->UseManualTime()
        ->Iterations(200);
    benchmark::RegisterBenchmark("DriveTick/OverPty", DriveTickOverPty)
        ->UseManualTime()
        ->Iterations(100);
    benchmark::RegisterBenchmark("DriveTick/ThroughTheLibrary", DriveTickThroughTheLibrary)
        ->UseManualTime()
        ->Iterations(100);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

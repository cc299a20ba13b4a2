// SPDX-License-Identifier: GPL-3.0-or-later
// The stiromat-scoreboard program with 200 pages open on its live board,
// each a WebSocket of this process on loopback, against a real event
// record: how long a finish takes from the game's commit until every page
// has it (median, 99th percentile, worst), and how much of a core the
// program uses at rest, serving the page alone and with its board window
// on a virtual screen.

#include "scoreboard/SampleRuns.h"
#include "scoreboard/ScoreboardProcess.h"
#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"

#include "event/RecordWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using stiromat::scoreboard::test::sampleRun;
using stiromat::scoreboard::test::ScoreboardProcess;

constexpr int Viewers = 200;
const std::vector<std::string> NoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

// A page's end of the live board: the last board it was sent.
struct Page {
    QWebSocket socket;
    QString board;
    int boards = 0;
    explicit Page(const QString& url) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            board = text;
            ++boards;
        });
        socket.open(QUrl(url));
    }
};

// Serves Qt's events as they come, without spinning, until done() holds or
// the time is up.
bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds within) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(5ms);
    while (!done() && timer.elapsed() < within.count())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// A record, the program on it, and the pages.
struct Hall {
    QTemporaryDir folder;
    std::string record = folder.filePath("event.stiromat").toStdString();
    stiromat::event::RecordWriter writer{record};
    std::unique_ptr<stiromat::test::VirtualDisplay> display;
    std::unique_ptr<ScoreboardProcess> board;
    std::vector<std::unique_ptr<Page>> pages;

    explicit Hall(bool window) {
        for (int i = 0; i < 50; ++i)
            writer.append(sampleRun("Speler " + std::to_string(i), 900 - i,
                                    std::chrono::system_clock::now() - 1h));
        std::vector<std::string> arguments{"--headless"};
        std::vector<std::string> environment = NoDisplay;
        if (window) {
            display = std::make_unique<stiromat::test::VirtualDisplay>(1920, 1080);
            arguments = {"--fullscreen"};
            environment = display->environment();
        }
        board = std::make_unique<ScoreboardProcess>(record, arguments, environment);
        QString live = board->url;
        live.replace("http://", "ws://");
        for (int i = 0; i < Viewers; ++i)
            pages.push_back(std::make_unique<Page>(live + "/live"));
        runEventsUntil(
            [&] {
                return std::all_of(pages.begin(), pages.end(),
                                   [](const auto& page) { return page->boards > 0; });
            },
            60s);
    }

    bool everyPageHas(const QString& name) const {
        return std::all_of(pages.begin(), pages.end(),
                           [&](const auto& page) { return page->board.contains(name); });
    }
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void BM_FinishReachesEveryPage(benchmark::State& state) {
    Hall hall(false);
    std::vector<double> milliseconds;
    int finish = 0;
    for (auto _ : state) {
        const QString name = QString("Finish %1").arg(++finish);
        const auto start = std::chrono::steady_clock::now();
        hall.writer.append(sampleRun(name.toStdString(), 950));
        if (!runEventsUntil([&] { return hall.everyPageHas(name); }, 30s)) {
            state.SkipWithError("a finish did not reach every page within 30 s");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        milliseconds.push_back(took.count() * 1000);
        state.SetIterationTime(took.count());
    }
    state.counters["pages"] = Viewers;
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["worst_ms"] = percentile(milliseconds, 1.0);
}
BENCHMARK(BM_FinishReachesEveryPage)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The share of one core the program uses over ten seconds in which nothing
// finishes, its pages connected (the bench's side idles meanwhile).
void atRest(benchmark::State& state, bool window) {
    Hall hall(window);
    std::this_thread::sleep_for(2s);
    for (auto _ : state) {
        stiromat::test::ChildProcess* program = hall.board->process.get();
        const double before = program->processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        // Keeps the pages' sockets served while the program rests.
        runEventsUntil([] { return false; }, 10s);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.counters["core_percent"] =
            100 * (program->processorSeconds() - before) / took.count();
    }
    state.counters["pages"] = static_cast<double>(hall.pages.size());
}

void BM_AtRestServingThePage(benchmark::State& state) {
    atRest(state, false);
}
BENCHMARK(BM_AtRestServingThePage)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AtRestWithTheWindow(benchmark::State& state) {
    atRest(state, true);
}
BENCHMARK(BM_AtRestWithTheWindow)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

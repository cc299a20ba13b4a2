// SPDX-License-Identifier: GPL-3.0-or-later
// The board window of the real program on virtual X screens, read back
// from the screen's pixels: on the whole of a 1920×1080 screen, a finish on
// its band within a second, tall enough to read across a hall, the latest
// run below the best when it is not among them, and on the screen asked for.

#include "SampleRuns.h"
#include "scoreboard/BoardColours.h"
#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"
#include "support/XDisplay.h"

#include "event/RecordWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using stiromat::test::ChildProcess;
using stiromat::test::VirtualDisplay;
using stiromat::test::XDisplay;
using test::sampleRun;

constexpr const char* Title = "Stiromat-Orn · Top scores";

// The rows of the screen's middle column on the latest run's amber band.
struct Band {
    int top = 0;
    int height = 0;
};

std::optional<Band> highlightBand(XDisplay& screen) {
    const XDisplay::Rect whole = screen.screen();
    const auto column = screen.pixels({whole.width / 2, 0, 1, whole.height});
    const std::uint32_t amber = Colours::Highlight.rgb() & 0xffffff;
    std::optional<Band> band;
    for (int y = 0; y < static_cast<int>(column.size()); ++y) {
        if ((column[y] & 0xffffff) != amber)
            continue;
        if (!band)
            band = Band{y, 0};
        band->height = y - band->top + 1;
    }
    return band;
}

std::optional<Band> waitForBand(XDisplay& screen, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    do {
        if (auto band = highlightBand(screen))
            return band;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

class BoardOnScreen : public testing::Test {
protected:
    std::unique_ptr<ChildProcess> start(VirtualDisplay& display,
                                        std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--event", record_});
        return std::make_unique<ChildProcess>(SCOREBOARD_PROGRAM, arguments, display.environment());
    }

    QTemporaryDir folder_;
    std::string record_ = folder_.filePath("event.stiromat").toStdString();
    event::RecordWriter writer_{record_};
};

TEST_F(BoardOnScreen, ShowsAFinishOnItsBandWithinASecondReadableAcrossAHall) {
    const auto earlier = std::chrono::system_clock::now() - 1h;
    for (int i = 0; i < 12; ++i)
        writer_.append(sampleRun("Speler " + std::to_string(i), 900 - i * 10, earlier));
    VirtualDisplay display(1920, 1080);
    ASSERT_TRUE(display.running());
    auto board = start(display, {"--fullscreen"});
    XDisplay screen(display.name());
    ASSERT_TRUE(screen.open());
    const auto window = screen.findWindow(Title, 30s);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(screen.settledGeometry(*window, 10s), (XDisplay::Rect{0, 0, 1920, 1080}));
    // Runs of an hour ago are not the latest any more.
    EXPECT_FALSE(highlightBand(screen).has_value());

    // A new best: on its band at the top, among the best.
    auto finished = std::chrono::steady_clock::now();
    writer_.append(sampleRun("Nieuw", 990));
    auto band = waitForBand(screen, 10s);
    auto shown = std::chrono::steady_clock::now() - finished;
    ASSERT_TRUE(band.has_value());
    EXPECT_LT(shown, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()
                         << " ms";
    EXPECT_LT(band->top, 1080 / 4);
    // A line of 1/14.5 of the screen, its text 49 pixels high.
    EXPECT_GE(band->height, 70);

    // A run far below the best: on its own line below them, still within
    // a second.
    writer_.append(sampleRun("Achteraan", 100));
    finished = std::chrono::steady_clock::now();
    const auto deadline = finished + 10s;
    do {
        band = highlightBand(screen);
    } while ((!band || band->top < 1080 * 3 / 4) && std::chrono::steady_clock::now() < deadline);
    shown = std::chrono::steady_clock::now() - finished;
    ASSERT_TRUE(band.has_value());
    EXPECT_GE(band->top, 1080 * 3 / 4);
    EXPECT_LE(band->top + band->height, 1080);
    EXPECT_LT(shown, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()
                         << " ms";
    EXPECT_TRUE(board->running());
}

TEST_F(BoardOnScreen, GoesOnTheScreenAskedFor) {
    VirtualDisplay display({{1920, 1080}, {1280, 1024}});
    ASSERT_TRUE(display.running());
    auto board = start(display, {"--fullscreen", "--screen", "1"});
    XDisplay second(display.name() + ".1");
    ASSERT_TRUE(second.open());
    const auto window = second.findWindow(Title, 30s);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(second.settledGeometry(*window, 10s), (XDisplay::Rect{0, 0, 1280, 1024}));
    XDisplay first(display.name() + ".0");
    EXPECT_FALSE(first.findWindow(Title, 0ms).has_value());

    // There is no third.
    ChildProcess third(SCOREBOARD_PROGRAM, {"--event", record_, "--screen", "2"},
                       display.environment(), ChildProcess::Errors::Captured);
    const auto status = third.waitForEnd(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_NE(third.readErrors(1s).find("there is no screen 2"), std::string::npos);
}

} // namespace
} // namespace stiromat::scoreboard

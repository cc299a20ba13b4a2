// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's board window on a virtual X screen, its page served
// on an address other than loopback, read back from the screen's pixels by
// an independent reader (zbarimg): the page's code says exactly the
// address the program prints for phones, and the latest run's code opens
// that run's own page in a real headless Chromium; a token changed by one
// character opens nothing. No code with --no-qr, nor for a page on
// loopback.

#include "CodeReader.h"
#include "Fetch.h"
#include "HallAddress.h"
#include "HeadlessBrowser.h"
#include "SampleRuns.h"
#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"
#include "support/XDisplay.h"

#include "event/RecordWriter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using stiromat::test::ChildProcess;
using stiromat::test::VirtualDisplay;
using stiromat::test::XDisplay;
using test::HallAddress;
using test::HeadlessBrowser;
using test::readCodes;
using test::sampleRun;

constexpr const char* Title = "Stiromat-Orn · Top scores";

QImage screenshot(XDisplay& screen) {
    const XDisplay::Rect whole = screen.screen();
    const std::vector<std::uint32_t> pixels = screen.pixels(whole);
    QImage image(whole.width, whole.height, QImage::Format_RGB32);
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x)
            image.setPixel(x, y,
                           0xff000000u | pixels[static_cast<std::size_t>(y * whole.width + x)]);
    return image;
}

// What the codes on the screen say once they say as many as asked for.
QStringList codesOnScreen(XDisplay& screen, qsizetype count) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    QStringList codes;
    do {
        codes = readCodes(screenshot(screen));
        if (codes.size() == count)
            break;
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return codes;
}

// Whether the screen's middle column shows the latest run's amber band,
// once it does.
bool showsABand(XDisplay& screen) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        const auto column = screen.pixels({960, 0, 1, 1080});
        if (std::any_of(column.begin(), column.end(),
                        [](std::uint32_t pixel) { return (pixel & 0xffffff) == 0xffc400; }))
            return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

struct Serving {
    const char* label;
    // On every network (0.0.0.0), or on the hall's address alone.
    bool everyNetwork;
};

class CodesOnScreen : public testing::TestWithParam<Serving> {
protected:
    static void SetUpTestSuite() { hall_ = std::make_unique<HallAddress>(); }
    static void TearDownTestSuite() { hall_.reset(); }

    void SetUp() override {
        // A computer on a network has an address to serve on; as root one
        // is made. Only a user's computer without either may skip.
        if (hall_->address().isEmpty()) {
            ASSERT_FALSE(hall_->mustHave()) << hall_->why();
            GTEST_SKIP() << hall_->why();
        }
        const auto earlier = std::chrono::system_clock::now() - 1h;
        for (int i = 0; i < 12; ++i)
            writer_.append(sampleRun("Speler " + std::to_string(i), 900 - i * 10, earlier));
        ASSERT_TRUE(display_.running());
        ASSERT_TRUE(screen_.open());
    }

    // The program on the screen, serving where asked; the first address it
    // prints for phones, if any.
    std::string start(const std::string& http, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--event", record_, "--fullscreen", "--http", http};
        arguments.insert(arguments.end(), more.begin(), more.end());
        std::vector<std::string> environment = display_.environment();
        // The board's key goes here, not to the home of whoever tests.
        environment.push_back("XDG_STATE_HOME=" + state_.path().toStdString());
        board_ = std::make_unique<ChildProcess>(SCOREBOARD_PROGRAM, arguments, environment);
        std::string phones;
        const auto serving = board_->readLine(30s);
        EXPECT_TRUE(serving && serving->starts_with("Serving the board on "));
        // The addresses for phones follow at once.
        const std::string prefix = "Phones on that network open ";
        while (const auto line = board_->readLine(2s))
            if (line->starts_with(prefix) && phones.empty())
                phones = line->substr(prefix.size());
        const auto window = screen_.findWindow(Title, 30s);
        EXPECT_TRUE(window.has_value());
        if (window)
            screen_.settledGeometry(*window, 10s);
        return phones;
    }

    static std::unique_ptr<HallAddress> hall_;
    QTemporaryDir folder_;
    QTemporaryDir state_;
    std::string record_ = folder_.filePath("event.stiromat").toStdString();
    event::RecordWriter writer_{record_};
    VirtualDisplay display_{1920, 1080};
    XDisplay screen_{display_.name()};
    std::unique_ptr<ChildProcess> board_;
};

std::unique_ptr<HallAddress> CodesOnScreen::hall_;

TEST_P(CodesOnScreen, OpenThePageAndTheLatestRunsOwnPage) {
    const std::string http =
        (GetParam().everyNetwork ? QStringLiteral("0.0.0.0") : hall_->address()).toStdString() +
        ":0";
    const QString phones = QString::fromStdString(start(http));
    ASSERT_FALSE(phones.isEmpty());
    if (!GetParam().everyNetwork) {
        EXPECT_TRUE(phones.startsWith("http://" + hall_->address() + ":")) << phones.toStdString();
    }
    EXPECT_EQ(codesOnScreen(screen_, 1), QStringList{phones});

    writer_.append(sampleRun("Nieuw", 990));
    const QStringList codes = codesOnScreen(screen_, 2);
    ASSERT_EQ(codes.size(), 2) << codes.join(' ').toStdString();
    EXPECT_EQ(codes[0], phones);
    const QString run = codes[1];
    ASSERT_TRUE(run.startsWith(phones + "run/")) << run.toStdString();

    ASSERT_TRUE(HeadlessBrowser::installed())
        << "Chromium is not installed (Debian packages chromium, chromium-driver)";
    HeadlessBrowser phone(HeadlessBrowser::Kind::Phone, 390, 844);
    phone.open(run);
    ASSERT_TRUE(phone.waitUntil("return document.getElementById('name') !== null;"));
    EXPECT_EQ(phone.run("return document.getElementById('name').textContent;").toString(), "Nieuw");
    EXPECT_EQ(phone.run("return document.getElementById('place').textContent;").toString(),
              "Place 1 of 13");
    EXPECT_EQ(phone.run("return document.getElementById('score').textContent;").toString(), "990");
    EXPECT_EQ(phone.run("return document.documentElement.scrollWidth;").toInteger(), 390);

    // One character off: nothing, and nothing said.
    QString wrong = run;
    wrong.back() = wrong.back() == 'A' ? 'B' : 'A';
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(wrong))));
    ASSERT_TRUE(test::waitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    EXPECT_TRUE(reply->readAll().isEmpty());
    EXPECT_TRUE(board_->running());
}

INSTANTIATE_TEST_SUITE_P(Addresses, CodesOnScreen,
                         testing::Values(Serving{"OnTheHallsAddress", false},
                                         Serving{"OnEveryNetwork", true}),
                         [](const auto& instance) { return std::string(instance.param.label); });

class NoCodesOnScreen : public CodesOnScreen {};

TEST_F(NoCodesOnScreen, WithNoQrNorForAPageOnLoopback) {
    for (const auto& [http, more] :
         {std::pair{hall_->address().toStdString() + ":0", std::vector<std::string>{"--no-qr"}},
          std::pair{std::string("127.0.0.1:0"), std::vector<std::string>{}}}) {
        start(http, more);
        writer_.append(sampleRun("Nieuw", 990));
        // Once the board shows the latest run on its band, and no code.
        EXPECT_TRUE(showsABand(screen_)) << http;
        EXPECT_EQ(readCodes(screenshot(screen_)), QStringList()) << http;
        board_.reset();
    }
}

} // namespace
} // namespace stiromat::scoreboard

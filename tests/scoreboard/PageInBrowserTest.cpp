// SPDX-License-Identifier: GPL-3.0-or-later
// The live page in a real headless Chromium, served by the real program
// from a real event record: a finish shows within a second without a
// reload, a name made of markup shows as its characters, nothing is wider
// than a phone of 375 pixels, the runs that share the last place without a
// line are counted under the best, the best ten fit a television with that
// line and the latest run, the page finds the program again by itself
// after it restarts, and the runs going on at the stations of a broker
// show above the scores, their names as their characters.

#include "Fetch.h"
#include "HeadlessBrowser.h"
#include "SampleRuns.h"
#include "ScoreboardProcess.h"

#include "event/RecordWriter.h"
#include "stations/LiveMessage.h"
#include "stations/MqttClient.h"
#include "stations/RunMessage.h"
#include "support/EventBroker.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using test::HeadlessBrowser;
using test::sampleRun;
using test::ScoreboardProcess;

const std::vector<std::string> NoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
const std::string Markup = "<img src=x onerror=alert(1)>";

// Whether a name stands on the page, as text.
QString shows(const std::string& name) {
    QString quoted = QString::fromUtf8(
        QJsonDocument(QJsonArray{QString::fromStdString(name)}).toJson(QJsonDocument::Compact));
    return "return [...document.querySelectorAll('.name')].some((cell) => cell.textContent === " +
           quoted.mid(1).chopped(1) + ");";
}

long long epochMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class PageInBrowser : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (HeadlessBrowser::installed())
            phone_ = std::make_unique<HeadlessBrowser>(HeadlessBrowser::Kind::Phone, 375, 740);
    }
    static void TearDownTestSuite() { phone_.reset(); }

    void SetUp() override {
        if (!phone_)
            GTEST_SKIP() << "Chromium is not installed (Debian packages chromium, chromium-driver)";
        record_ = folder_.filePath("event.stiromat").toStdString();
        writer_ = std::make_unique<event::RecordWriter>(record_);
    }

    // Opens the page, marked so that a reload would show.
    void openPage(const QString& url) {
        phone_->open(url + "/");
        phone_->run("window.notReloaded = true;");
    }
    bool notReloaded() { return phone_->run("return window.notReloaded === true;").toBool(); }

    static std::unique_ptr<HeadlessBrowser> phone_;
    QTemporaryDir folder_;
    std::string record_;
    std::unique_ptr<event::RecordWriter> writer_;
};

std::unique_ptr<HeadlessBrowser> PageInBrowser::phone_;

TEST_F(PageInBrowser, ShowsAFinishWithinASecondWithoutAReload) {
    writer_->append(sampleRun("Ank", 910));
    ScoreboardProcess board(record_, {"--headless"}, NoDisplay);
    ASSERT_FALSE(board.url.isEmpty());
    openPage(board.url);
    ASSERT_TRUE(phone_->waitUntil(shows("Ank")));

    // The page notes the moment the new name appears.
    phone_->run(R"(
        window.seenAt = 0;
        new MutationObserver(() => {
            if (!window.seenAt && [...document.querySelectorAll('.name')].some(
                    (cell) => cell.textContent === 'Bram'))
                window.seenAt = Date.now();
        }).observe(document.body, {childList: true, subtree: true, characterData: true});
    )");
    const long long finished = epochMilliseconds();
    writer_->append(sampleRun("Bram", 950));
    ASSERT_TRUE(phone_->waitUntil("return window.seenAt > 0;"));
    const long long shownAfter = phone_->run("return window.seenAt;").toInteger() - finished;
    EXPECT_LT(shownAfter, 1000) << shownAfter << " ms";
    EXPECT_TRUE(notReloaded());
    // Best first, the new best on its band.
    EXPECT_EQ(phone_
                  ->run("return [...document.querySelectorAll('#top li')].map("
                        "(row) => row.textContent).join('|');")
                  .toString(),
              "1Bram950|2Ank910");
    EXPECT_TRUE(
        phone_->run("return document.querySelector('#top li').className === 'latest';").toBool());
}

TEST_F(PageInBrowser, ShowsANameMadeOfMarkupAsItsCharacters) {
    writer_->append(sampleRun(Markup, 900));
    writer_->append(sampleRun("<b>vet</b>", 800));
    ScoreboardProcess board(record_, {"--headless"}, NoDisplay);
    openPage(board.url);
    ASSERT_TRUE(phone_->waitUntil(shows(Markup)));
    EXPECT_TRUE(phone_->run(shows("<b>vet</b>")).toBool());
    // No element came from a name; an alert would have stopped the driver.
    EXPECT_EQ(
        phone_->run("return document.querySelectorAll('main img, main b').length;").toInteger(-1),
        0);
}

TEST_F(PageInBrowser, NothingIsWiderThanAPhoneOf375Pixels) {
    const auto now = std::chrono::system_clock::now();
    for (int i = 0; i < 10; ++i)
        writer_->append(sampleRun(i == 3 ? std::string(80, 'W') : "Speler " + std::to_string(i),
                                  990 - i, now - 1h));
    writer_->append(sampleRun("Wolfeschlegelsteinhausenbergerdorff van der Laan", -1234, now));
    ScoreboardProcess board(record_, {"--headless"}, NoDisplay);
    openPage(board.url);
    // The latest run, below the best, is there too.
    ASSERT_TRUE(phone_->waitUntil("return !document.getElementById('below').hidden;"));
    EXPECT_EQ(phone_->run("return window.innerWidth;").toInteger(), 375);
    EXPECT_EQ(phone_->run("return document.documentElement.scrollWidth;").toInteger(), 375);
    const QJsonValue outside = phone_->run(R"(
        return [...document.querySelectorAll('body *')].filter((element) => {
            const box = element.getBoundingClientRect();
            return box.width > 0 && (box.left < -0.5 || box.right > 375.5);
        }).map((element) => element.tagName + '.' + element.className);
    )");
    EXPECT_TRUE(outside.toArray().isEmpty()) << QJsonDocument(outside.toArray()).toJson().data();
}

TEST_F(PageInBrowser, FindsTheProgramAgainByItselfAfterItRestarts) {
    writer_->append(sampleRun("Ank", 910));
    auto board = std::make_unique<ScoreboardProcess>(
        record_, std::vector<std::string>{"--headless"}, NoDisplay);
    const QString url = board->url;
    const int port = QUrl(url).port();
    openPage(url);
    ASSERT_TRUE(phone_->waitUntil(shows("Ank")));

    board.reset();
    ASSERT_TRUE(phone_->waitUntil("return !document.getElementById('state').hidden;"));
    writer_->append(sampleRun("Bram", 950));
    board = std::make_unique<ScoreboardProcess>(record_, std::vector<std::string>{"--headless"},
                                                NoDisplay, port);
    ASSERT_EQ(board->url, url);
    EXPECT_TRUE(phone_->waitUntil(shows("Bram")));
    EXPECT_TRUE(phone_->run("return document.getElementById('state').hidden;").toBool());
    EXPECT_TRUE(notReloaded());
}

TEST_F(PageInBrowser, SaysUnderTheBestHowManyMoreShareTheLastPlace) {
    const auto now = std::chrono::system_clock::now();
    for (int i = 0; i < 14; ++i)
        writer_->append(
            sampleRun("Speler " + std::to_string(i), i < 9 ? 990 - i : 900, now - 1h + 1s * i));
    ScoreboardProcess board(record_, {"--headless"}, NoDisplay);
    openPage(board.url);
    ASSERT_TRUE(phone_->waitUntil("return !document.getElementById('shared').hidden;"));
    EXPECT_EQ(phone_->run("return document.getElementById('shared').textContent;").toString(),
              "4 more share place 10");
    EXPECT_EQ(phone_->run("return document.querySelectorAll('#top li').length;").toInteger(), 10);
    EXPECT_EQ(phone_
                  ->run("return document.querySelector('#top li:last-child .rank')"
                        ".textContent;")
                  .toString(),
              "10");
    EXPECT_EQ(phone_->run("return document.documentElement.scrollWidth;").toInteger(), 375);

    // One more of them, on its band below the best.
    writer_->append(sampleRun("Laatste", 900, now));
    EXPECT_TRUE(phone_->waitUntil(
        "return document.getElementById('shared').textContent === '5 more share place 10';"));
    EXPECT_TRUE(notReloaded());
}

TEST_F(PageInBrowser, ShowsWhoIsDrivingAboveTheScoresNamesAsTheirCharacters) {
    stiromat::test::EventBroker broker("fair", {"hall-1", "hall-2", "hall-3"});
    ASSERT_TRUE(broker.valid() && broker.start());
    std::vector<std::string> environment = NoDisplay;
    environment.push_back("STIROMAT_BROKER_PASSWORD=" + broker.password("scoreboard"));
    ScoreboardProcess board(
        record_, {"--headless", "--broker", broker.url("scoreboard"), "--event-name", "fair"},
        environment);
    ASSERT_FALSE(board.url.isEmpty());
    openPage(board.url);
    ASSERT_TRUE(phone_->waitUntil("return document.getElementById('state').hidden;"));
    EXPECT_TRUE(phone_->run("return document.getElementById('driving').hidden;").toBool());

    // Three stations, as the broker lets each write under its own topic.
    const std::vector<stations::LiveRun> runs = {
        {"hall-1", Markup, 42, 20, stations::LiveRun::State::Driving},
        {"hall-2", std::string(60, 'W'), 7, 0, stations::LiveRun::State::Driving},
        {"hall-3", "<b>vet</b>", 95, 10, stations::LiveRun::State::Finished}};
    std::vector<std::unique_ptr<stations::MqttClient>> stations;
    for (const stations::LiveRun& run : runs) {
        stations::MqttClient::Settings settings;
        settings.address = {false, run.station, "127.0.0.1",
                            static_cast<std::uint16_t>(broker.port())};
        settings.password = broker.password(run.station);
        auto client = std::make_unique<stations::MqttClient>(settings);
        client->publish(stations::RunMessage::stationTopic("fair", run.station),
                        stations::RunMessage::Online, true);
        client->start();
        stations.push_back(std::move(client));
    }
    // Said again and again, as a station says its seconds while it drives:
    // a live run is not kept for a board that subscribes later.
    std::atomic<bool> saying = true;
    std::atomic<std::size_t> first = 0;
    std::thread say([&] {
        while (saying) {
            for (std::size_t i = first; i < runs.size(); ++i)
                stations[i]->publishOnce(stations::LiveMessage::topic("fair", runs[i].station),
                                         stations::LiveMessage::encode(runs[i]));
            std::this_thread::sleep_for(300ms);
        }
    });
    struct Join {
        std::atomic<bool>& saying;
        std::thread& say;
        ~Join() {
            saying = false;
            say.join();
        }
    } join{saying, say};
    ASSERT_TRUE(phone_->waitUntil("return document.querySelectorAll('#driving li').length === 3;"));
    EXPECT_FALSE(phone_->run("return document.getElementById('driving').hidden;").toBool());
    EXPECT_EQ(phone_
                  ->run("return [...document.querySelectorAll('#driving li')].map("
                        "(line) => line.querySelector('.name').textContent + '|' + "
                        "line.querySelector('.figures').textContent);")
                  .toArray(),
              (QJsonArray{QString::fromStdString(Markup) + "|hall-1 · 42 s · 20 points",
                          QString(60, 'W') + "|hall-2 · 7 s · 0 points",
                          "<b>vet</b>|hall-3 · 95 s · 10 points · finished"}));
    // No element came from a name; an alert would have stopped the driver.
    EXPECT_EQ(
        phone_->run("return document.querySelectorAll('main img, main b').length;").toInteger(-1),
        0);
    // Above the scores, and no wider than the phone.
    EXPECT_TRUE(phone_
                    ->run("return document.getElementById('driving').getBoundingClientRect()"
                          ".bottom <= document.getElementById('top').getBoundingClientRect().top;")
                    .toBool());
    EXPECT_EQ(phone_->run("return document.documentElement.scrollWidth;").toInteger(), 375);

    // A station gone off line takes its line with it.
    first = 1;
    stations.front()->publish(stations::RunMessage::stationTopic("fair", "hall-1"),
                              stations::RunMessage::Offline, true);
    EXPECT_TRUE(phone_->waitUntil("return document.querySelectorAll('#driving li').length === 2;"));
    EXPECT_TRUE(notReloaded());
}

TEST(PageOnATelevision, ShowsTheBestTenLargeWithoutScrolling) {
    if (!HeadlessBrowser::installed())
        GTEST_SKIP() << "Chromium is not installed (Debian packages chromium, chromium-driver)";
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    event::RecordWriter writer(record);
    const auto now = std::chrono::system_clock::now();
    // Forty share the tenth place: one line says so.
    for (int i = 0; i < 50; ++i)
        writer.append(sampleRun("Speler " + std::to_string(i), i < 9 ? 990 - i : 900, now - 1h));
    writer.append(sampleRun("Laatste", 100, now));
    ScoreboardProcess board(record, {"--headless"}, NoDisplay);
    HeadlessBrowser television(HeadlessBrowser::Kind::Screen, 1920, 1080);
    television.open(board.url + "/");
    ASSERT_TRUE(television.waitUntil("return !document.getElementById('below').hidden;"));
    EXPECT_EQ(television.run("return document.getElementById('shared').textContent;").toString(),
              "40 more share place 10");
    EXPECT_GE(television
                  .run("return parseFloat(getComputedStyle("
                       "document.querySelector('.name')).fontSize);")
                  .toDouble(),
              40);
    EXPECT_LE(television
                  .run("return document.getElementById('below').getBoundingClientRect()"
                       ".bottom;")
                  .toDouble(),
              television.run("return window.innerHeight;").toDouble());
}

} // namespace
} // namespace stiromat::scoreboard

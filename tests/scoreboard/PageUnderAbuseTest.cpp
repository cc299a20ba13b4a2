// SPDX-License-Identifier: GPL-3.0-or-later
// The stiromat-scoreboard program with its page under abuse from one
// device, as a child process with the descriptors of a usual desktop: 1,200
// connections opened and left idle, and yet a new phone gets the page and
// the board, an open page stays, and the runs still arrive, from a real
// Mosquitto restarted meanwhile into the board's own record, or from an
// event record made anew at its path; and thousands of hostile requests,
// after which the program holds no more descriptors than before, nor much
// more memory.

#include "Fetch.h"
#include "PageAbuse.h"
#include "SampleRuns.h"
#include "ScoreboardProcess.h"
#include "stations/StationFixture.h"
#include "support/ChildProcess.h"
#include "support/ResidentMemory.h"

#include "event/RecordReader.h"
#include "event/RecordWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebSocket>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using stiromat::test::ChildProcess;
using test::DescriptorLimit;
using test::fetch;
using test::IdleConnections;
using test::waitFor;

// The soft limit of many a desktop session is 1024; half of it leaves the
// page's cap well within reach of 1,200 connections.
constexpr rlim_t ProgramDescriptors = 512;
constexpr std::size_t Idle = 1200;
const std::vector<std::string> NoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

// A page open on a phone: the last board it was sent.
struct Page {
    QWebSocket socket;
    QJsonObject board;
    bool closed = false;
    explicit Page(const QString& url) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            board = QJsonDocument::fromJson(text.toUtf8()).object();
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(QUrl(QString(url).replace("http:", "ws:") + "/live"));
    }
};

int runsOn(const QString& url) {
    const auto json = fetch(QUrl(url + "/scores.json"));
    return json ? QJsonDocument::fromJson(*json)["runs"].toInt(-1) : -1;
}

// What a new phone gets while the idle connections stay: the page and the
// board.
void expectAPhoneServed(const QString& url, int runs) {
    const auto page = fetch(QUrl(url + "/"));
    ASSERT_TRUE(page.has_value()) << "no page for a new phone";
    EXPECT_TRUE(page->contains("board.js"));
    EXPECT_EQ(runsOn(url), runs);
}

class PageUnderAbuse : public testing::Test {
protected:
    void SetUp() override {
        // This process needs a descriptor for each idle connection.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 4096));
        ::setrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_cur < Idle + 256)
            GTEST_SKIP() << "needs " << Idle + 256 << " descriptors, may open " << limit.rlim_cur;
    }

    static std::uint16_t portOf(const QString& url) {
        return static_cast<std::uint16_t>(QUrl(url).port());
    }
};

TEST_F(PageUnderAbuse, TakesRunsFromTheBrokerWithTwelveHundredIdleConnections) {
    stiromat::test::TempFolder folder;
    stiromat::test::EventBroker broker(stiromat::test::Event, {"hall-1"});
    ASSERT_TRUE(folder.valid() && broker.valid());
    ASSERT_TRUE(broker.start());
    const std::string merged = folder.file("board.event");
    stiromat::test::Station station(broker, folder.file("hall-1.event"), "hall-1");

    std::unique_ptr<ChildProcess> board;
    {
        DescriptorLimit usual(ProgramDescriptors);
        board = std::make_unique<ChildProcess>(
            SCOREBOARD_PROGRAM,
            std::vector<std::string>{"--broker", broker.url("scoreboard"), "--event-name",
                                     stiromat::test::Event, "--event", merged, "--http",
                                     "127.0.0.1:0", "--headless"},
            std::vector<std::string>{"STIROMAT_BROKER_PASSWORD=" + broker.password("scoreboard"),
                                     "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    }
    const auto serving = board->readLine(30s);
    ASSERT_TRUE(serving && serving->starts_with("Serving the board on ")) << serving.value_or("");
    QString url = QString::fromStdString(serving->substr(21));
    url.chop(1);

    station.finish("Ank", 60, 0);
    ASSERT_TRUE(waitFor([&] { return runsOn(url) == 1; }, 30000));
    Page page(url);
    ASSERT_TRUE(waitFor([&] { return page.board["runs"].toInt() == 1; }));

    IdleConnections idle(portOf(url), Idle);
    ASSERT_TRUE(waitFor([&] { return idle.connected() == Idle; }, 60000))
        << idle.connected() << " of " << Idle << " connected";
    expectAPhoneServed(url, 1);

    // The board reconnects to a broker restarted meanwhile, and keeps what
    // comes in its own record.
    broker.stop();
    ASSERT_TRUE(broker.start());
    station.finish("Bram", 50, 0);
    EXPECT_TRUE(waitFor([&] { return runsOn(url) == 2; }, 30000));
    EXPECT_TRUE(waitFor([&] { return page.board["runs"].toInt() == 2; }));
    EXPECT_FALSE(page.closed);
    EXPECT_TRUE(waitFor([&] { return event::RecordReader(merged).runs().size() == 2; }));
    expectAPhoneServed(url, 2);
}

TEST_F(PageUnderAbuse, ReadsARecordMadeAnewWithTwelveHundredIdleConnections) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    event::RecordWriter(record).append(test::sampleRun("Morning test", 990));
    std::unique_ptr<test::ScoreboardProcess> board;
    {
        DescriptorLimit usual(ProgramDescriptors);
        board = std::make_unique<test::ScoreboardProcess>(
            record, std::vector<std::string>{"--headless"}, NoDisplay);
    }
    ASSERT_FALSE(board->url.isEmpty());
    ASSERT_TRUE(waitFor([&] { return runsOn(board->url) == 1; }));

    IdleConnections idle(portOf(board->url), Idle);
    ASSERT_TRUE(waitFor([&] { return idle.connected() == Idle; }, 60000))
        << idle.connected() << " of " << Idle << " connected";
    expectAPhoneServed(board->url, 1);

    // The test's record goes and the real one is made: the board opens it.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    event::RecordWriter writer(record);
    writer.append(test::sampleRun("Ank", 910));
    writer.append(test::sampleRun("Bram", 850));
    EXPECT_TRUE(waitFor([&] { return runsOn(board->url) == 2; }, 30000));
    expectAPhoneServed(board->url, 2);
}

TEST_F(PageUnderAbuse, GivesBackWhatHostileRequestsTook) {
    QTemporaryDir folder;
    const std::string record = folder.filePath("event.stiromat").toStdString();
    event::RecordWriter(record).append(test::sampleRun("Ank", 910));
    // Qt's server says a line for many a request it refuses.
    std::vector<std::string> quiet = NoDisplay;
    quiet.push_back("QT_LOGGING_RULES=qt.httpserver=false;default.warning=false");
    // The address sanitizer holds freed memory back to catch its use; it
    // is the program's own that is measured here.
    quiet.push_back("ASAN_OPTIONS=quarantine_size_mb=0");
    test::ScoreboardProcess board(record, {"--headless"}, quiet);
    ASSERT_TRUE(waitFor([&] { return runsOn(board.url) == 1; }));
    const int pid = board.process->pid();
    const long descriptors = test::openDescriptors(pid);
    const long before = stiromat::test::residentKiB(pid);

    test::sendHostileRequests(portOf(board.url), 3000, 100, 500ms);

    // Every connection is let go: those that never finish within their
    // time, the rest at once.
    EXPECT_TRUE(waitFor([&] { return test::openDescriptors(pid) <= descriptors; }, 60000))
        << test::openDescriptors(pid) << " descriptors open, " << descriptors << " before";
    const long grown = stiromat::test::residentKiB(pid) - before;
    EXPECT_LT(grown, 24 * 1024) << grown << " KiB more resident";
    EXPECT_EQ(runsOn(board.url), 1);
}

} // namespace
} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
// A run's own page from the real program, served on an address other than
// loopback: its address made under a key the program keeps for the
// organiser (mode 0600) and never shown on the page or in /scores.json,
// the run's place as it stands now, and the same address answering after
// the program is started again, from the event record it reads or from its
// own record of the broker's runs while the broker is down.

#include "Fetch.h"
#include "HallAddress.h"
#include "SampleRuns.h"
#include "scoreboard/RunTokens.h"
#include "stations/StationFixture.h"
#include "support/ChildProcess.h"

#include "event/RecordWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using stiromat::test::ChildProcess;
using test::fetch;
using test::HallAddress;
using test::sampleRun;

class RunPageProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { hall_ = std::make_unique<HallAddress>(); }
    static void TearDownTestSuite() { hall_.reset(); }
    void SetUp() override {
        if (hall_->address().isEmpty()) {
            ASSERT_FALSE(hall_->mustHave()) << hall_->why();
            GTEST_SKIP() << hall_->why();
        }
    }

    // The program without a window, serving on the hall's address; the
    // page's address.
    QString start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        arguments.insert(arguments.end(),
                         {"--headless", "--http", hall_->address().toStdString() + ":0"});
        environment.insert(environment.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                               "XDG_STATE_HOME=" + state_.path().toStdString()});
        board_ = std::make_unique<ChildProcess>(SCOREBOARD_PROGRAM, arguments, environment);
        const std::string prefix = "Serving the board on ";
        const auto line = board_->readLine(30s);
        if (!line || !line->starts_with(prefix))
            return {};
        return QString::fromStdString(line->substr(prefix.size()));
    }

    // A run's token as the board makes it, from the key it keeps.
    QString tokenOf(const std::string& runId) {
        QFile key(state_.filePath("stiromat/scoreboard.key"));
        if (!key.open(QIODevice::ReadOnly))
            return {};
        return RunTokens(QByteArray::fromHex(key.readAll().trimmed())).token(runId);
    }
    std::optional<QByteArray> runPage(const QString& page, const std::string& runId) {
        const QString token = tokenOf(runId);
        if (token.isEmpty())
            return std::nullopt;
        return fetch(QUrl(page + "run/" + token));
    }
    bool showsPlace(const QString& page, const std::string& runId, const QString& place) {
        return test::waitFor(
            [&] {
                const auto body = runPage(page, runId);
                return body && body->contains("id=\"place\" class=\"place\">" + place.toUtf8());
            },
            30000);
    }

    static std::unique_ptr<HallAddress> hall_;
    QTemporaryDir folder_;
    QTemporaryDir state_;
    std::unique_ptr<ChildProcess> board_;
};

std::unique_ptr<HallAddress> RunPageProgram::hall_;

TEST_F(RunPageProgram, KeepsAnsweringAcrossARestartWithTheRunsPlaceAsItIsNow) {
    const std::string record = folder_.filePath("event.stiromat").toStdString();
    event::RecordWriter writer(record);
    const event::Run ank = sampleRun("Ank", 700);
    writer.append(ank);
    QString page = start({"--event", record});
    ASSERT_FALSE(page.isEmpty());
    ASSERT_TRUE(showsPlace(page, ank.runId, "Place 1 of 1"));
    const auto body = runPage(page, ank.runId);
    EXPECT_TRUE(body->contains(">Ank<"));
    EXPECT_FALSE(body->contains("Kerkstraat"));
    struct stat key {};
    ASSERT_EQ(::stat(state_.filePath("stiromat/scoreboard.key").toLocal8Bit().constData(), &key),
              0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    // Neither the run's id nor its page's token is anywhere public.
    for (const char* part : {"", "scores.json", "board.js"}) {
        const QByteArray publicPart = fetch(QUrl(page + part)).value_or("");
        ASSERT_FALSE(publicPart.isEmpty()) << part;
        EXPECT_FALSE(publicPart.contains(QByteArray::fromStdString(ank.runId))) << part;
        EXPECT_FALSE(publicPart.contains(tokenOf(ank.runId).toUtf8())) << part;
    }

    board_.reset();
    writer.append(sampleRun("Bram", 800));
    page = start({"--event", record});
    EXPECT_TRUE(showsPlace(page, ank.runId, "Place 2 of 2"));
}

TEST_F(RunPageProgram, KeepsAnsweringFromTheBoardsOwnRecordWhileTheBrokerIsDown) {
    stiromat::test::EventBroker broker(stiromat::test::Event, {"hall-1"});
    ASSERT_TRUE(broker.valid());
    ASSERT_TRUE(broker.start());
    stiromat::test::Station station(broker, folder_.filePath("hall-1.event").toStdString(),
                                    "hall-1");
    const std::vector<std::string> arguments{
        "--broker",     broker.url("scoreboard"),
        "--event-name", stiromat::test::Event,
        "--event",      folder_.filePath("board.event").toStdString()};
    const std::vector<std::string> password{"STIROMAT_BROKER_PASSWORD=" +
                                            broker.password("scoreboard")};
    QString page = start(arguments, password);
    ASSERT_FALSE(page.isEmpty());
    const event::Run ank = station.finish("Ank", 60, 0);
    ASSERT_TRUE(showsPlace(page, ank.runId, "Place 1 of 1"));
    // The event's name stands on it.
    EXPECT_TRUE(runPage(page, ank.runId)->contains(stiromat::test::Event));

    board_.reset();
    broker.stop();
    page = start(arguments, password);
    EXPECT_TRUE(showsPlace(page, ank.runId, "Place 1 of 1"));
}

} // namespace
} // namespace stiromat::scoreboard

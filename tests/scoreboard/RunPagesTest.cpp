// SPDX-License-Identifier: GPL-3.0-or-later
// Each run's own page and the addresses that lead to it: a token no one
// makes without the board's key, the key made once and kept private, the
// page of a run with its place as it stands now, names as text and never
// an address, the event's name, and nothing for a token of no run; and the
// addresses of the page that phones open.

#include "scoreboard/RunPages.h"
#include "Fetch.h"
#include "SampleRuns.h"
#include "scoreboard/BoardKey.h"
#include "scoreboard/LiveBoard.h"
#include "scoreboard/PhoneAddresses.h"
#include "scoreboard/RunTokens.h"
#include "scoreboard/WebBoard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using test::sampleRun;

// A fixed key, so a token comes out the same at every run of the tests. Where a test needs another
// board's key it uses the same length filled with 'l'.
const QByteArray Key(BoardKey::Bytes, 'k');

// A token has to depend on the key and the run's id alone: anything random or counted in it would
// make an address already handed out stop working.
TEST(RunTokens, NameARunWithoutItsIdAndOnlyUnderTheKey) {
    const RunTokens tokens(Key);
    const std::string id = "8d3c1a7e-0b6f-4c1e-9a51-3f2d7e5c9b10";
    const QString token = tokens.token(id);
    EXPECT_EQ(token.size(), RunTokens::Length);
    // These characters need no percent-encoding, so the token can stand as it is in the path after
    // /run/.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]+$").match(token).hasMatch())
        << token.toStdString();
    EXPECT_EQ(tokens.token(id), token);
    // The next id, or another key, gives a token that shares nothing.
    EXPECT_NE(tokens.token("8d3c1a7e-0b6f-4c1e-9a51-3f2d7e5c9b11"), token);
    EXPECT_NE(RunTokens(QByteArray(BoardKey::Bytes, 'l')).token(id), token);
    // Key and id are both fixed, so this search has the same outcome each time; with a random id
    // the four characters could turn up by chance.
    EXPECT_FALSE(token.contains("8d3c"));
}

class BoardKeyTest : public testing::Test {
protected:
    QTemporaryDir home_;
    // Initialised from home_, which therefore has to be declared first. The null stands for a
    // state folder that is not set, so the path falls back to .local/state under the home folder.
    std::string path_ = BoardKey::pathOf(nullptr, home_.path().toLocal8Bit().constData());
};

TEST_F(BoardKeyTest, IsMadeOnceReadableByItsOwnerOnlyAndReadAtEveryStart) {
    EXPECT_EQ(path_, home_.path().toStdString() + "/.local/state/stiromat/scoreboard.key");
    // With both given, the state folder wins and the home folder plays no part.
    EXPECT_EQ(BoardKey::pathOf("/state", "/home/x"), "/state/stiromat/scoreboard.key");
    // A relative state folder is not used, and without a home there is nothing to fall back on, so
    // the path is empty.
    EXPECT_EQ(BoardKey::pathOf("relative", nullptr), "");

    // The temporary home starts empty, so this load has to make the folders on the way as well as
    // the key.
    const BoardKey made = BoardKey::load(path_);
    EXPECT_EQ(made.problem, "");
    EXPECT_EQ(made.key.size(), BoardKey::Bytes);
    struct stat file {};
    ASSERT_EQ(::stat(path_.c_str(), &file), 0);
    // st_mode also holds the kind of file; the mask leaves the permission bits alone.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(::stat((home_.path() + "/.local/state/stiromat").toLocal8Bit().constData(), &folder),
              0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The file exists now, so this load must read it. A new key here would change every token at
    // each start.
    const BoardKey again = BoardKey::load(path_);
    EXPECT_EQ(again.problem, "");
    EXPECT_EQ(again.key, made.key);
    EXPECT_NE(BoardKey::fresh(), made.key);
}

// In both cases load reports a problem and still gives a key of full length, so the board can go
// on making tokens; they just do not outlast the program.
TEST_F(BoardKeyTest, SaysWhatIsWrongAndServesThisRunWithAKeyOfItsOwn) {
    const BoardKey none = BoardKey::load("");
    EXPECT_TRUE(none.problem.contains("XDG_STATE_HOME")) << none.problem.toStdString();
    EXPECT_EQ(none.key.size(), BoardKey::Bytes);

    // Makes the folder and a good key file first, so that there is something to damage.
    BoardKey::load(path_);
    QFile file(QString::fromStdString(path_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a key\n");
    file.close();
    const BoardKey damaged = BoardKey::load(path_);
    EXPECT_TRUE(damaged.problem.contains(QString::fromStdString(path_)))
        << damaged.problem.toStdString();
    EXPECT_TRUE(damaged.problem.contains("remove it")) << damaged.problem.toStdString();
    EXPECT_EQ(damaged.key.size(), BoardKey::Bytes);
    // Left as it was for the organiser to look at.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a key\n");
}

// pages_ is built from the other two members and so is declared after them. It looks at board_
// itself, not at a copy: runs taken or cleared later show in the next page asked for.
class RunPagesTest : public testing::Test {
protected:
    // Goes the way a phone does, from run id to token to page. No page becomes an empty string, in
    // which element() finds nothing either.
    QString pageOf(const event::Run& run) {
        const auto page = pages_.page(tokens_.token(run.runId));
        return page ? QString::fromUtf8(*page) : QString();
    }
    // The text of the element with that id.
    static QString element(const QString& page, const QString& id) {
        // Skips the attributes after the id and takes the text up to the next tag: ` id="place"
        // class="place">Place 1 of 2<` gives "Place 1 of 2". The id goes into the pattern
        // unescaped, so it must be a plain word.
        const QRegularExpression pattern(" id=\"" + id + "\"[^>]*>([^<]*)<");
        return pattern.match(page).captured(1);
    }

    RunTokens tokens_{Key};
    LiveBoard board_{10};
    RunPages pages_{board_, tokens_};
};

TEST_F(RunPagesTest, ShowTheRunWithItsPlaceAsItStandsNow) {
    event::Run ank = sampleRun("Ank <img src=x onerror=alert(1)>", 700);
    ank.station = "hall-2";
    // Differs from sampleRun's 60 seconds, yet the sum still holds: 1000 - 95 - 205 = 700.
    ank.seconds = 95;
    ank.points = 205;
    // Just past noon UTC, so that only two dates are possible: UTC+12 is at 00:03 on 19 May,
    // UTC-12 still at 00:03 on 18 May.
    ank.finished = "2024-05-18T12:03:07.250Z";
    board_.take({ank, sampleRun("Bram", 650)});
    pages_.setTitle("Open dag De Wielen");
    QString page = pageOf(ank);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(element(page, "name"), "Ank &lt;img src=x onerror=alert(1)&gt;");
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_EQ(element(page, "place"), "Place 1 of 2");
    EXPECT_EQ(element(page, "score"), "700");
    EXPECT_EQ(element(page, "seconds"), "95");
    EXPECT_EQ(element(page, "points"), "205");
    EXPECT_EQ(element(page, "station"), "hall-2");
    // In the hall's time, whatever its zone.
    EXPECT_TRUE(QRegularExpression("^1[89] May 2024, [0-9]{2}:[0-9]{2}$")
                    .match(element(page, "finished"))
                    .hasMatch())
        << page.toStdString();
    EXPECT_TRUE(page.contains("Open dag De Wielen"));
    // Never an address, nor the run's id.
    EXPECT_FALSE(page.contains("Kerkstraat"));
    EXPECT_FALSE(page.contains("1234 AB"));
    EXPECT_FALSE(page.contains(QString::fromStdString(ank.runId)));

    // Two better runs later, it says so.
    board_.take({sampleRun("Cas", 800), sampleRun("Dirk", 900)});
    // The scores are now 900, 800, 700 and 650, and the same token leads to a page made afresh.
    EXPECT_EQ(element(pageOf(ank), "place"), "Place 3 of 4");
}

TEST_F(RunPagesTest, GiveNothingForATokenOfNoRunTheBoardHolds) {
    const event::Run ank = sampleRun("Ank", 700);
    board_.take({ank});
    // Shows that the right token works, so the refusals below are due to the token and not to an
    // empty board.
    ASSERT_FALSE(pageOf(ank).isEmpty());
    const QString token = tokens_.token(ank.runId);
    QString wrong = token;
    // Swaps the first character for another allowed one, so length and alphabet stay right and
    // just the value is wrong.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    for (const QString& other :
         {wrong, RunTokens(QByteArray(BoardKey::Bytes, 'l')).token(ank.runId), QString(),
          token + "A", token.left(RunTokens::Length - 1), QString::fromStdString(ank.runId)})
        EXPECT_FALSE(pages_.page(other).has_value()) << other.toStdString();
    // A record replaced: its runs are gone, and so are their pages.
    board_.clear();
    EXPECT_FALSE(pages_.page(token).has_value());
}

TEST(RunPagesServed, AnswerAWrongTokenAsAnyUnknownAddress) {
    LiveBoard board(10);
    const RunTokens tokens(Key);
    RunPages pages(board, tokens);
    const event::Run ank = sampleRun("Ank", 700);
    board.take({ank});
    WebBoard web;
    // The handler refers to pages, which is declared before web and so outlives it.
    web.setRunPages([&pages](const QString& token) { return pages.page(token); });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(web.listen({}));
    QNetworkAccessManager network;
    // Gives status and body together, for a 404 too. A reply that has no status by the end of the
    // wait counts as 0 and fails the comparisons.
    const auto get = [&](const QString& path) {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(base + path))));
        test::waitFor([&] { return reply->isFinished(); });
        return std::pair{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         reply->readAll()};
    };
    const auto [status, body] = get("/run/" + tokens.token(ank.runId));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body.contains(">Ank<"));
    EXPECT_EQ(get("/run.css").first, 200);
    const auto unknown = get("/nothing-here");
    EXPECT_EQ(unknown.first, 404);
    // The whole pair is compared, body included, so the answer does not tell a wrong token from a
    // path that was never served.
    for (const QString& wrong : {"/run/" + RunTokens(QByteArray(32, 'l')).token(ank.runId),
                                 QStringLiteral("/run/"), QStringLiteral("/run/x/y")})
        EXPECT_EQ(get(wrong), unknown) << wrong.toStdString();
}

TEST(WebBoardTitle, StandsInThePagesTitleAndHeadingAsText) {
    WebBoard web;
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(web.listen({}));
    EXPECT_TRUE(test::fetch(QUrl(base))->contains("<h1>Top scores</h1>"));
    // The title holds both markup and something that looks like a placeholder. Each { comes out as
    // &#123;, so no {{ from a title is left in the page for a later substitution to fill in.
    web.setTitle("Open dag <De> {{heading}}");
    const QByteArray page = *test::fetch(QUrl(base));
    EXPECT_TRUE(
        page.contains("<title>Open dag &lt;De&gt; &#123;&#123;heading}} · Top scores</title>"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("<h1>Open dag &lt;De&gt; &#123;&#123;heading}}</h1>"));
}

TEST(PhoneAddresses, AreThoseOfTheNetworksThePageIsServedOn) {
    EXPECT_TRUE(phoneAddresses({QHostAddress::LocalHost, 8080}, 8080).empty());
    EXPECT_TRUE(phoneAddresses({QHostAddress::LocalHostIPv6, 8080}, 8080).empty());
    // The first port is the one asked for, where 0 means any free one; the address must carry the
    // second, the one really in use.
    EXPECT_EQ(phoneAddresses({QHostAddress("192.168.1.23"), 0}, 8080),
              std::vector<QString>{"http://192.168.1.23:8080/"});
    // An IPv6 address needs brackets to keep its colons apart from the port, which is written even
    // when it is 80.
    EXPECT_EQ(phoneAddresses({QHostAddress("fd00::23"), 0}, 80),
              std::vector<QString>{"http://[fd00::23]:80/"});

    // Every network: each of this computer's addresses of that family that
    // another computer can reach.
    for (const auto& [any, family] :
         {std::pair{QHostAddress::AnyIPv4, QAbstractSocket::IPv4Protocol},
          std::pair{QHostAddress::AnyIPv6, QAbstractSocket::IPv6Protocol}}) {
        // Built from this computer's own interfaces, so the test also holds where a family has no
        // such address and both lists are empty.
        std::vector<QString> expected;
        for (const QHostAddress& address : QNetworkInterface::allAddresses())
            if (address.protocol() == family && !address.isLoopback() && !address.isLinkLocal())
                expected.push_back(pageAddress(address, 8080));
        std::vector<QString> given = phoneAddresses({QHostAddress(any), 8080}, 8080);
        // The order of the addresses is not part of what is checked, so both lists are sorted
        // before they are compared.
        std::sort(expected.begin(), expected.end());
        std::sort(given.begin(), given.end());
        EXPECT_EQ(given, expected);
    }
}

} // namespace
} // namespace stiromat::scoreboard

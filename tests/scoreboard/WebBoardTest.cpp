// SPDX-License-Identifier: GPL-3.0-or-later
// The board on the web, served in this process and fetched over loopback:
// the page and its parts from the program itself, the board as JSON, the
// board pushed over the page's WebSocket at once and on every change, and
// pages that misbehave sent away without harm to the others.

#include "scoreboard/WebBoard.h"
#include "Fetch.h"
#include "scoreboard/BoardJson.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <stdexcept>

namespace stiromat::scoreboard {
namespace {

using test::waitFor;

struct Fetched {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

// A viewer's end of the live WebSocket, keeping every board it was sent.
struct Viewer {
    QWebSocket socket;
    QStringList boards;
    bool closed = false;
    explicit Viewer(const QUrl& url) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { boards.append(text); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(url);
    }
};

class WebBoardTest : public testing::Test {
protected:
    void SetUp() override { port_ = web_.listen({QHostAddress::LocalHost, 0}); }

    Fetched get(const QString& path) {
        QNetworkRequest request(QUrl(url("http") + path));
        std::unique_ptr<QNetworkReply> reply(network_.get(request));
        if (!waitFor([&] { return reply->isFinished(); }))
            throw std::runtime_error("no answer for " + path.toStdString());
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeaderPairs()};
    }
    QString url(const QString& scheme) const {
        return scheme + "://127.0.0.1:" + QString::number(port_);
    }

    WebBoard web_;
    std::uint16_t port_ = 0;
    QNetworkAccessManager network_;
};

BoardView sampleView() {
    BoardView view;
    view.top = {{1, "Ank", 910, false}, {2, "<img src=x onerror=alert(1)>", 850, true}};
    view.latest = view.top[1];
    view.runs = 2;
    return view;
}

TEST_F(WebBoardTest, ServesThePageWithNothingFromElsewhere) {
    const Fetched page = get("/");
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page.header("Content-Security-Policy").contains("default-src 'none'"));
    EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff");
    // Everything it loads is on this server.
    EXPECT_FALSE(page.body.contains("http:"));
    EXPECT_FALSE(page.body.contains("https:"));
    EXPECT_FALSE(page.body.contains("//"));
    for (const char* part : {"/board.js", "/board.css"}) {
        const Fetched fetched = get(part);
        EXPECT_EQ(fetched.status, 200) << part;
        EXPECT_FALSE(fetched.body.isEmpty()) << part;
        EXPECT_FALSE(fetched.body.contains("innerHTML")) << part;
    }
    EXPECT_EQ(get("/nothing-here").status, 404);
}

TEST_F(WebBoardTest, GivesTheBoardAsJson) {
    EXPECT_EQ(QJsonDocument::fromJson(get("/scores.json").body)["runs"].toInt(-1), 0);
    web_.publish(boardJson(sampleView()));
    const Fetched scores = get("/scores.json");
    EXPECT_EQ(scores.status, 200);
    EXPECT_EQ(scores.header("Content-Type"), "application/json");
    const QJsonObject board = QJsonDocument::fromJson(scores.body).object();
    EXPECT_EQ(board["runs"].toInt(), 2);
    const QJsonArray top = board["top"].toArray();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[1]["name"].toString(), "<img src=x onerror=alert(1)>");
    EXPECT_EQ(top[1]["score"].toInt(), 850);
    EXPECT_TRUE(top[1]["latest"].toBool());
    EXPECT_EQ(board["latest"]["rank"].toInt(), 2);
    // Names and scores only.
    EXPECT_EQ(top[0].toObject().keys(), (QStringList{"latest", "name", "rank", "score"}));
}

TEST_F(WebBoardTest, PushesTheBoardToEveryPageAtOnceAndOnEveryChange) {
    web_.publish(boardJson(sampleView()));
    Viewer first(QUrl(url("ws") + "/live"));
    Viewer second(QUrl(url("ws") + "/live"));
    ASSERT_TRUE(waitFor([&] { return first.boards.size() == 1 && second.boards.size() == 1; }));
    EXPECT_EQ(first.boards[0].toUtf8(), boardJson(sampleView()));
    EXPECT_EQ(web_.viewers(), 2u);

    BoardView changed = sampleView();
    changed.top[0].score = 990;
    web_.publish(boardJson(changed));
    // The same board again is not sent again.
    web_.publish(boardJson(changed));
    ASSERT_TRUE(waitFor([&] { return first.boards.size() == 2 && second.boards.size() == 2; }));
    EXPECT_EQ(second.boards[1].toUtf8(), boardJson(changed));

    second.socket.close();
    ASSERT_TRUE(waitFor([&] { return web_.viewers() == 1; }));
}

TEST_F(WebBoardTest, SendsAwayPagesThatAskForAnythingElse) {
    for (const char* path : {"/other", "/", "/scores.json"}) {
        Viewer elsewhere(QUrl(url("ws") + path));
        ASSERT_TRUE(waitFor([&] { return elsewhere.closed; })) << path;
        EXPECT_TRUE(elsewhere.boards.isEmpty()) << path;
    }
    EXPECT_EQ(web_.viewers(), 0u);

    // One that sends more than a page ever would is cut off; the others
    // stay and are served.
    Viewer talker(QUrl(url("ws") + "/live"));
    Viewer quiet(QUrl(url("ws") + "/live"));
    ASSERT_TRUE(waitFor([&] { return talker.boards.size() == 1 && quiet.boards.size() == 1; }));
    talker.socket.sendTextMessage(QString(1 << 20, u'x'));
    ASSERT_TRUE(waitFor([&] { return talker.closed; }));
    web_.publish(boardJson(sampleView()));
    ASSERT_TRUE(waitFor([&] { return quiet.boards.size() == 2; }));
    EXPECT_EQ(web_.viewers(), 1u);
}

TEST_F(WebBoardTest, SendsAwayAPageThatStopsReadingAndServesTheOthers) {
    // A page whose phone was put away: it asked for the live board and
    // then takes nothing more.
    QTcpSocket stalled;
    stalled.setReadBufferSize(1);
    stalled.connectToHost(QHostAddress::LocalHost, port_);
    stalled.write("GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                  "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return web_.viewers() == 1; }));
    Viewer reading(QUrl(url("ws") + "/live"));
    ASSERT_TRUE(waitFor([&] { return web_.viewers() == 2 && reading.boards.size() == 1; }));

    // Far more than the system's own buffers hold, in boards that differ,
    // each taken by the page that reads before the next is sent.
    BoardView view = sampleView();
    view.top[0].name = std::string(60 * 1024, 'x');
    for (int n = 0; n < 1000 && web_.viewers() == 2; ++n) {
        view.runs = n + 3;
        web_.publish(boardJson(view));
        ASSERT_TRUE(waitFor([&] { return reading.boards.size() == n + 2; }));
    }
    ASSERT_TRUE(waitFor([&] { return web_.viewers() == 1; }));
    EXPECT_FALSE(reading.closed);
    view.runs = 5000;
    web_.publish(boardJson(view));
    EXPECT_TRUE(waitFor([&] { return reading.boards.last().toUtf8() == boardJson(view); }));
}

TEST_F(WebBoardTest, SaysWhyItCannotListen) {
    WebBoard second;
    try {
        second.listen({QHostAddress::LocalHost, port_});
        FAIL() << "listened on a port already taken";
    } catch (const std::runtime_error& failure) {
        EXPECT_TRUE(std::string(failure.what()).find(std::to_string(port_)) != std::string::npos)
            << failure.what();
    }
}

} // namespace
} // namespace stiromat::scoreboard

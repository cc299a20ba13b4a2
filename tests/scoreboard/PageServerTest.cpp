// SPDX-License-Identifier: GPL-3.0-or-later
// The page's connections held to their limits, on a board served in this
// process with short times: a connection that never finishes its request,
// or that idles once answered, is closed when its time is up and not
// before, while a page's live board stays; a request too large is cut off
// at once; at the cap the oldest connection that is not a live board makes
// room, and when all are, a newcomer is turned away; and accepting goes on
// after the process ran out of descriptors.

#include "Fetch.h"
#include "peer/NoFreeDescriptors.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/WebBoard.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::scoreboard {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::waitFor;

const QByteArray Ask = "GET /scores.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// A client's end of one connection, with all it was sent.
struct Client {
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
    Clock::time_point opened = Clock::now();

    explicit Client(std::uint16_t port, const QByteArray& request = {}) {
        watch();
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write(request);
    }
    // On a socket already connected.
    explicit Client(int descriptor, const QByteArray& request) {
        watch();
        socket.setSocketDescriptor(descriptor);
        socket.write(request);
    }
    void watch() {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    }
    int answers() const { return static_cast<int>(received.count("HTTP/1.1 200 OK")); }
};

// A page's end of its live board.
struct Page {
    QWebSocket socket;
    int boards = 0;
    bool closed = false;
    explicit Page(std::uint16_t port) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this] { ++boards; });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(QUrl("ws://127.0.0.1:" + QString::number(port) + "/live"));
    }
};

constexpr ConnectionLimits Quick{8, 400ms, 400ms, 4096};

class PageServerTest : public testing::Test {
protected:
    void SetUp() override { port_ = web_.listen({QHostAddress::LocalHost, 0}); }

    WebBoard web_{Quick};
    std::uint16_t port_ = 0;
};

TEST_F(PageServerTest, ClosesAConnectionWhenItsTimeIsUpAndNotBefore) {
    struct Case {
        const char* what;
        QByteArray request;
        bool trickles;
        int answers;
    };
    const std::vector<Case> cases{
        {"says nothing", "", false, 0},
        {"never ends its request", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n", false, 0},
        {"trickles its request", "GET / HTTP/1.1\r\nX-Slow: ", true, 0},
        {"is answered, then asks nothing more", Ask, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client(port_, c.request);
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] { client.socket.write("a"); });
        if (c.trickles)
            trickle.start(20ms);
        ASSERT_TRUE(waitFor([&] { return client.closed; }));
        EXPECT_GE(Clock::now() - client.opened, Quick.request);
        EXPECT_EQ(client.answers(), c.answers);
        ASSERT_TRUE(waitFor([&] { return web_.connections() == 0; }));
    }

    // Each request has its time of its own: asking again at once, for
    // longer than one request may take, is answered every time.
    Client client(port_, Ask);
    int asked = 1;
    while (Clock::now() - client.opened < 3 * Quick.request) {
        ASSERT_TRUE(waitFor([&] { return client.answers() == asked || client.closed; }));
        ASSERT_FALSE(client.closed) << "after " << asked << " answers";
        client.socket.write(Ask);
        ++asked;
    }
}

TEST_F(PageServerTest, KeepsAPagesLiveBoardOpenBeyondEveryTime) {
    Page page(port_);
    ASSERT_TRUE(waitFor([&] { return page.boards == 1; }));
    // Two idle connections in turn, each opened after the page and closed
    // for it.
    for (int round = 0; round < 2; ++round) {
        Client idle(port_);
        ASSERT_TRUE(waitFor([&] { return idle.closed; }));
    }
    EXPECT_FALSE(page.closed);
    EXPECT_EQ(web_.connections(), 1u);
    BoardView view;
    view.top = {{1, "Ank", 910, true}};
    view.runs = 1;
    web_.publish(boardJson(view));
    EXPECT_TRUE(waitFor([&] { return page.boards == 2; }));
}

TEST_F(PageServerTest, CutsOffARequestTooLargeAtOnce) {
    WebBoard patient({8, 1min, 1min, 4096});
    const std::uint16_t port = patient.listen({QHostAddress::LocalHost, 0});
    const QByteArray endless = "GET / HTTP/1.1\r\nX-Long: " + QByteArray(64 * 1024, 'a');
    struct Case {
        const char* what;
        QByteArray bytes;
        qsizetype piece;
        int answers;
    };
    for (const Case& c : {Case{"at once", endless, endless.size(), 0},
                          Case{"in pieces, after a request", Ask + endless, 39, 1}}) {
        SCOPED_TRACE(c.what);
        Client client(port);
        ASSERT_TRUE(waitFor([&] { return client.socket.state() == QTcpSocket::ConnectedState; }));
        for (qsizetype at = 0; at < c.bytes.size() && !client.closed; at += c.piece) {
            client.socket.write(c.bytes.mid(at, c.piece));
            client.socket.flush();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(waitFor([&] { return client.closed; }));
        EXPECT_LT(Clock::now() - client.opened, 1min);
        EXPECT_EQ(client.answers(), c.answers);
        ASSERT_TRUE(waitFor([&] { return patient.connections() == 0; }));
    }
}

TEST_F(PageServerTest, AtTheCapLetsTheOldestGoButNeverAPage) {
    std::vector<std::unique_ptr<Page>> pages;
    for (int n = 0; n < 2; ++n)
        pages.push_back(std::make_unique<Page>(port_));
    ASSERT_TRUE(waitFor([&] { return web_.viewers() == 2; }));
    std::vector<std::unique_ptr<Client>> idle;
    for (std::size_t n = 2; n < Quick.most; ++n) {
        idle.push_back(std::make_unique<Client>(port_));
        ASSERT_TRUE(waitFor([&] { return web_.connections() == n + 1; }));
    }

    // A newcomer is answered in place of the oldest idle one.
    Client newcomer(port_, Ask);
    ASSERT_TRUE(waitFor([&] { return newcomer.answers() == 1; }));
    EXPECT_TRUE(idle.front()->closed);
    for (std::size_t n = 1; n < idle.size(); ++n)
        EXPECT_FALSE(idle[n]->closed) << n;
    EXPECT_EQ(web_.connections(), Quick.most);

    // With every connection a page, a newcomer is turned away.
    idle.clear();
    while (pages.size() < Quick.most) {
        pages.push_back(std::make_unique<Page>(port_));
        ASSERT_TRUE(waitFor([&] { return web_.viewers() == pages.size(); }));
    }
    Client late(port_, Ask);
    ASSERT_TRUE(waitFor([&] { return late.closed; }));
    EXPECT_TRUE(late.received.startsWith("HTTP/1.1 503 ")) << late.received.toStdString();
    for (const auto& page : pages)
        EXPECT_FALSE(page->closed);
}

// A TCP connection to the port, made by the system and not yet accepted.
int connectedSocket(std::uint16_t port) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

TEST(PageServer, GoesOnAcceptingAfterRunningOutOfDescriptors) {
    // Times so long that only running out can close a connection.
    WebBoard web({8, 1min, 1min, 4096});
    const std::uint16_t port = web.listen({QHostAddress::LocalHost, 0});
    // Every way met once with descriptors to spare: the sanitizers' type
    // checks need one the first time.
    {
        std::vector<std::unique_ptr<Client>> full;
        for (std::size_t n = 0; n <= Quick.most; ++n)
            full.push_back(std::make_unique<Client>(port, Ask));
        ASSERT_TRUE(waitFor([&] { return full.front()->closed && full.back()->answers() == 1; }));
    }
    ASSERT_TRUE(waitFor([&] { return web.connections() == 0; }));

    Client waiting(port);
    ASSERT_TRUE(waitFor([&] { return web.connections() == 1; }));
    const int descriptor = connectedSocket(port);
    ASSERT_GE(descriptor, 0);
    Client phone(descriptor, Ask);
    bool answered = false;
    {
        // Not a descriptor to spare for the phone's connection: the one
        // that waited gives its own up.
        peer::NoFreeDescriptors none;
        ASSERT_TRUE(none.applied());
        answered = waitFor([&] { return phone.answers() == 1; });
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(waitFor([&] { return waiting.closed; }));
    // And with descriptors to spare again, as ever.
    Client next(port, Ask);
    EXPECT_TRUE(waitFor([&] { return next.answers() == 1; }));
}

} // namespace
} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes arbitrary bytes, cut into arbitrary chunks, to a connection of the
// live page, served in this process as the program serves it (with a
// small largest request, so that one too large is within reach): the
// server may not crash; what it answers is one well-formed HTTP response
// after another (status, headers, as many bytes of body as it says), the
// page's own carrying its security headers, until a WebSocket takes over;
// and once the client has gone, the server holds nothing of its
// connection.

#include "scoreboard/BoardJson.h"
#include "scoreboard/WebBoard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using namespace stiromat::scoreboard;

void check(bool condition) {
    if (!condition)
        std::abort();
}

WebBoard* web = nullptr;
std::uint16_t port = 0;

// Lets what is ready happen, as an event loop would: on loopback, what one
// end sent is there for the other at once.
void runEvents() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs events as they come until done() holds, for at most about `rounds`
// milliseconds.
template <typename Done> bool runEventsUntil(Done done, int rounds) {
    for (int round = 0; round < rounds && !done(); ++round) {
        QEventLoop loop;
        QTimer::singleShot(1ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

QByteArray headerOf(const QByteArray& headers, const QByteArray& name) {
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Every response in what the client was sent; the last may be cut short.
void checkResponses(const QByteArray& received, bool closed) {
    qsizetype at = 0;
    while (at < received.size()) {
        const qsizetype end = received.indexOf("\r\n\r\n", at);
        if (end < 0) {
            check(QByteArray("HTTP/1.1 ").startsWith(received.mid(at, 9)));
            return;
        }
        const QByteArray head = received.mid(at, end - at);
        check(head.startsWith("HTTP/1.1 ") && head.size() >= 12);
        bool number = false;
        const int status = head.mid(9, 3).toInt(&number);
        check(number && status >= 100 && status <= 599 && (head.size() == 12 || head[12] == ' '));
        if (status == 101)
            return;
        if (status == 200) {
            check(headerOf(head, "Content-Security-Policy").startsWith("default-src 'none'"));
            check(headerOf(head, "X-Content-Type-Options") == "nosniff");
        }
        at = end + 4;
        const QByteArray length = headerOf(head, "Content-Length");
        if (length.isEmpty()) {
            // Without a length, nothing may follow but the connection's end.
            check(at == received.size() || !closed);
            return;
        }
        bool valid = false;
        const qsizetype body = length.toLongLong(&valid);
        check(valid && body >= 0);
        at += body;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Qt's server says a line for many a request it refuses.
    QLoggingCategory::setFilterRules("qt.httpserver=false\ndefault.warning=false");
    new QCoreApplication(*argc, *argv);
    // Times far longer than a client is waited for below: a connection is
    // let go when its client goes, not when its time is up.
    web = new WebBoard({64, 5s, 5s, 2048});
    port = web->listen({QHostAddress::LocalHost, 0});
    BoardView view;
    view.top = {{1, "Ank", 910, true}, {2, "<b>Bram</b>", 850, false}};
    view.runs = 2;
    web->publish(boardJson(view));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    // The first byte sets the chunk size, so that every cut gets tried, in
    // at most 64 chunks.
    const qsizetype chunk = std::max<qsizetype>(data[0] % 64 + 1, (bytes.size() + 63) / 64);

    QTcpSocket client;
    QByteArray received;
    bool closed = false;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { received += client.readAll(); });
    QObject::connect(&client, &QTcpSocket::disconnected, [&] { closed = true; });
    client.connectToHost(QHostAddress::LocalHost, port);
    check(runEventsUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));

    for (qsizetype at = 0; at < bytes.size() && !closed; at += chunk) {
        client.write(bytes.mid(at, chunk));
        client.flush();
        runEvents();
    }
    // Until the server has said all it will.
    qsizetype heard = -1;
    for (int quiet = 0, round = 0; quiet < 5 && round < 1000; ++round) {
        quiet = received.size() == heard && client.bytesToWrite() == 0 ? quiet + 1 : 0;
        heard = received.size();
        runEvents();
    }
    checkResponses(received, closed);

    client.abort();
    check(runEventsUntil([] { return web->connections() == 0; }, 1000));
    return 0;
}

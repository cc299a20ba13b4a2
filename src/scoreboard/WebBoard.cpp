// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/WebBoard.h"

#include "language/Catalogue.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/PageServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QWebSocket>

#include <algorithm>
#include <stdexcept>

namespace stiromat::scoreboard {

namespace {

QByteArray pageFile(const QString& name) {
    QFile file(QStringLiteral(":/scoreboard/page/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the page's " + name.toStdString() + " is not built in");
    return file.readAll();
}

QHttpServerResponse asset(const QByteArray& type, const QByteArray& body) {
    QHttpServerResponse response(type, body);
    response.setHeader("Cache-Control", "no-cache");
    return response;
}

// The page in the language spoken: each {{word}} of its template filled in,
// and the event's name, when there is one, in its title and heading.
QByteArray translated(QByteArray page, const QString& event) {
    static const std::pair<const char*, const char*> words[] = {
        {"title", QT_TRANSLATE_NOOP("WebBoard", "Stiromat-Orn · Top scores")},
        {"heading", QT_TRANSLATE_NOOP("WebBoard", "Top scores")},
        {"connecting", QT_TRANSLATE_NOOP("WebBoard", "Connecting…")},
        {"empty", QT_TRANSLATE_NOOP("WebBoard", "No scores yet")},
        {"lost", QT_TRANSLATE_NOOP("WebBoard", "Connection lost; connecting again…")},
        {"ignored", QT_TRANSLATE_NOOP("WebBoard", "%1 messages ignored")},
        {"driving", QT_TRANSLATE_NOOP("WebBoard", "Now driving")},
    };
    page.replace("{{lang}}", language::codeOf(language::spoken()).toUtf8());
    if (!event.isEmpty()) {
        // A brace of the organiser's as an entity: never a word to fill.
        const QByteArray name = event.toHtmlEscaped().toUtf8().replace("{", "&#123;");
        page.replace("{{title}}", name + " · {{heading}}");
        page.replace("<h1>{{heading}}</h1>", "<h1>" + name + "</h1>");
    }
    for (const auto& [name, text] : words)
        page.replace("{{" + QByteArray(name) + "}}",
                     language::translate("WebBoard", text).toHtmlEscaped().toUtf8());
    return page;
}

} // namespace

WebBoard::WebBoard(const ConnectionLimits& limits, QObject* parent)
    : QObject(parent), limits_(limits), board_(boardJson({})),
      boardText_(QString::fromUtf8(board_)) {
    page_ = translated(pageFile(QStringLiteral("index.html")), {});
    const QByteArray script = pageFile(QStringLiteral("board.js"));
    const QByteArray style = pageFile(QStringLiteral("board.css"));
    using Method = QHttpServerRequest::Method;
    server_.route("/", Method::Get, [this] { return asset("text/html; charset=utf-8", page_); });
    server_.route("/board.js", Method::Get,
                  [script] { return asset("text/javascript; charset=utf-8", script); });
    server_.route("/board.css", Method::Get,
                  [style] { return asset("text/css; charset=utf-8", style); });
    const QByteArray runStyle = pageFile(QStringLiteral("run.css"));
    server_.route("/run.css", Method::Get,
                  [runStyle] { return asset("text/css; charset=utf-8", runStyle); });
    // A token that names no run tells nothing: not found, like any address
    // the server does not know.
    server_.route("/run/<arg>", Method::Get, [this](const QString& token) {
        const auto page = runPages_ ? runPages_(token) : std::nullopt;
        if (!page)
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        QHttpServerResponse response("text/html; charset=utf-8", *page);
        response.setHeader("Cache-Control", "no-store");
        return response;
    });
    server_.route("/scores.json", Method::Get, [this] {
        QHttpServerResponse response("application/json", board_);
        response.setHeader("Cache-Control", "no-store");
        return response;
    });
    // The page runs only its own script and talks only to this server, even
    // should a name ever reach it as markup.
    server_.afterRequest([](QHttpServerResponse&& response) {
        response.setHeader("Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; "
                           "connect-src 'self' ws: wss:; base-uri 'none'; form-action 'none'; "
                           "frame-ancestors 'none'");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setHeader("Referrer-Policy", "no-referrer");
        return std::move(response);
    });
    // Qt's server upgrades a request to a WebSocket only where a route
    // takes it; the route itself must then answer nothing.
    server_.route("/live", Method::Get,
                  [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                      if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
                          responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
                  });
    connect(&server_, &QAbstractHttpServer::newWebSocketConnection, this, &WebBoard::acceptViewers);
    keepAlive_.setInterval(KeepAlive);
    connect(&keepAlive_, &QTimer::timeout, this, [this] {
        for (QWebSocket* viewer : viewers_)
            send(viewer);
    });
    keepAlive_.start();
}

WebBoard::~WebBoard() {
    for (QWebSocket* viewer : viewers_) {
        viewer->disconnect(this);
        delete viewer;
    }
}

void WebBoard::setTitle(const QString& title) {
    page_ = translated(pageFile(QStringLiteral("index.html")), title);
}

std::uint16_t WebBoard::listen(const HttpAddress& where) {
    auto tcp = std::make_unique<PageServer>(limits_);
    if (!tcp->listen(where.host, where.port))
        throw std::runtime_error(
            language::translate("WebBoard", "cannot serve the page on %1:%2: %3")
                .arg(where.host.toString())
                .arg(where.port)
                .arg(tcp->errorString())
                .toStdString());
    const std::uint16_t port = tcp->serverPort();
    listening_.emplace_back(tcp.get());
    server_.bind(tcp.release());
    return port;
}

std::size_t WebBoard::connections() const {
    std::size_t held = 0;
    for (const QPointer<PageServer>& server : listening_)
        if (server)
            held += server->connections();
    return held;
}

void WebBoard::publish(const QByteArray& board) {
    if (board == board_)
        return;
    board_ = board;
    boardText_ = QString::fromUtf8(board_);
    for (QWebSocket* viewer : viewers_)
        send(viewer);
}

void WebBoard::acceptViewers() {
    while (server_.hasPendingWebSocketConnections()) {
        QWebSocket* viewer = server_.nextPendingWebSocketConnection().release();
        if (!viewer)
            continue;
        viewer->setParent(this);
        // Qt's server also upgrades a request to another route, after that
        // route has answered it: no page of ours asks for that.
        if (viewer->requestUrl().path() != QStringLiteral("/live")) {
            viewer->abort();
            viewer->deleteLater();
            continue;
        }
        viewer->setMaxAllowedIncomingFrameSize(LargestMessage);
        viewer->setMaxAllowedIncomingMessageSize(LargestMessage);
        // Its connection is a page now, for as long as the page stays.
        for (const QPointer<PageServer>& server : listening_)
            if (server)
                server->keepLive(viewer->peerAddress(), viewer->peerPort());
        connect(viewer, &QWebSocket::disconnected, this, [this, viewer] { drop(viewer); });
        viewers_.push_back(viewer);
        send(viewer);
    }
}

void WebBoard::send(QWebSocket* viewer) {
    if (viewer->bytesToWrite() > LargestBacklog) {
        // Later, not here: its leaving takes it out of the list being walked.
        QMetaObject::invokeMethod(viewer, &QWebSocket::abort, Qt::QueuedConnection);
        return;
    }
    viewer->sendTextMessage(boardText_);
}

void WebBoard::drop(QWebSocket* viewer) {
    viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), viewer), viewers_.end());
    viewer->deleteLater();
}

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/ConnectionLimits.h"
#include "scoreboard/HttpAddress.h"

#include <QByteArray>
#include <QHttpServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWebSocket;

namespace stiromat::scoreboard {

class PageServer;

// The board on the web, from Qt's HTTP server: the live page at "/", in
// the language the program speaks, with its script and style (nothing
// from elsewhere), the board as JSON at
// "/scores.json", each run's own page at "/run/TOKEN" as the caller gives
// it, and at "/live" a WebSocket over which every open page is
// sent the board when it changes, and again every KeepAlive so that a page
// notices a link that died without a word. Its connections are held to
// their limits (PageServer). What the board holds is the caller's; it is
// sent as given.
class WebBoard : public QObject {
public:
    static constexpr std::chrono::seconds KeepAlive{15};
    // A page sends nothing worth reading; more than this is not taken.
    static constexpr qint64 LargestMessage = 1024;
    // A page that leaves this much of what it was sent untaken has stopped
    // reading (a phone put away without closing it); it is sent away
    // rather than kept in memory for the rest of the day.
    static constexpr qint64 LargestBacklog = 1024 * 1024;

    explicit WebBoard(const ConnectionLimits& limits = {}, QObject* parent = nullptr);
    ~WebBoard() override;

    // Starts serving; gives the port taken. Throws std::runtime_error with
    // the reason when it cannot.
    std::uint16_t listen(const HttpAddress& where);
    // The event's name in the page's title and heading; empty for none.
    void setTitle(const QString& title);
    // What answers "/run/TOKEN": the run's page, or nothing for not found.
    void setRunPages(std::function<std::optional<QByteArray>(const QString&)> pages) {
        runPages_ = std::move(pages);
    }
    // The board as JSON, for every page from now on and for those open.
    void publish(const QByteArray& board);
    std::size_t viewers() const { return viewers_.size(); }
    // The connections held now, open pages included.
    std::size_t connections() const;

private:
    void acceptViewers();
    void send(QWebSocket* viewer);
    void drop(QWebSocket* viewer);

    ConnectionLimits limits_;
    QHttpServer server_;
    std::vector<QPointer<PageServer>> listening_;
    QByteArray page_;
    std::function<std::optional<QByteArray>(const QString&)> runPages_;
    QByteArray board_;
    QString boardText_;
    std::vector<QWebSocket*> viewers_;
    QTimer keepAlive_;
};

} // namespace stiromat::scoreboard

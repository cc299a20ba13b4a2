// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/LiveBoard.h"
#include "scoreboard/WebBoard.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>
#include <QWebSocket>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace stiromat::test {

inline qint64 finishedMilliseconds(const event::Run& run) {
    return QDateTime::fromString(QString::fromStdString(run.finished), Qt::ISODateWithMs)
        .toMSecsSinceEpoch();
}

// The live page served on a board, and a phone's end of it on a thread of
// its own, as a phone is a computer of its own: for each run taken, the
// time from its finish, and from its taking, to the first board the page is
// sent that counts it.
class PageWatch {
public:
    explicit PageWatch(scoreboard::LiveBoard& board) {
        const std::uint16_t port = web_.listen(scoreboard::parseHttpAddress("127.0.0.1:0"));
        QObject::connect(&board, &scoreboard::LiveBoard::changed, &web_,
                         [this](const scoreboard::BoardView& view) {
                             web_.publish(scoreboard::boardJson(view));
                         });
        socket_->moveToThread(&thread_);
        QObject::connect(socket_, &QWebSocket::connected, socket_, [this] { open_ = true; });
        QObject::connect(socket_, &QWebSocket::textMessageReceived, socket_,
                         [this](const QString& text) { shown(text); });
        thread_.start();
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/live").arg(port));
        QMetaObject::invokeMethod(socket_, [this, url] { socket_->open(url); });
    }
    ~PageWatch() {
        QMetaObject::invokeMethod(
            socket_, [this] { delete socket_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;

    bool open() const { return open_; }
    // The board counts `count` runs once it has taken this one. Called
    // right after the take: the server's socket writes what the take
    // published only once the event loop runs again.
    void taken(const event::Run& run, std::size_t count) {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({count, finishedMilliseconds(run), QDateTime::currentMSecsSinceEpoch()});
    }
    std::vector<qint64> sinceFinish() const {
        const std::lock_guard lock(mutex_);
        return sinceFinish_;
    }
    std::vector<qint64> sinceTaken() const {
        const std::lock_guard lock(mutex_);
        return sinceTaken_;
    }

private:
    struct Waiting {
        std::size_t count;
        qint64 finished;
        qint64 taken;
    };
    void shown(const QString& board) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const auto count = static_cast<std::size_t>(
            QJsonDocument::fromJson(board.toUtf8()).object().value("runs").toInteger());
        const std::lock_guard lock(mutex_);
        while (!waiting_.empty() && waiting_.front().count <= count) {
            sinceFinish_.push_back(now - waiting_.front().finished);
            sinceTaken_.push_back(now - waiting_.front().taken);
            waiting_.pop_front();
        }
    }

    scoreboard::WebBoard web_;
    QThread thread_;
    QWebSocket* socket_ = new QWebSocket;
    std::atomic<bool> open_ = false;
    mutable std::mutex mutex_;
    std::deque<Waiting> waiting_;
    std::vector<qint64> sinceFinish_;
    std::vector<qint64> sinceTaken_;
};

} // namespace stiromat::test

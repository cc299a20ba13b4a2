// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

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

// A phone's end of the live page, on a thread of its own as a phone is a
// computer of its own: for each run taken, the time from its finish to the
// first board the page is sent that counts it.
class PageWatch {
public:
    explicit PageWatch(std::uint16_t port) {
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
    // The board counts `count` runs once it has taken this one.
    void taken(const event::Run& run, std::size_t count) {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({count, finishedMilliseconds(run)});
    }
    std::vector<qint64> latencies() const {
        const std::lock_guard lock(mutex_);
        return latencies_;
    }

private:
    struct Waiting {
        std::size_t count;
        qint64 finished;
    };
    void shown(const QString& board) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const auto count = static_cast<std::size_t>(
            QJsonDocument::fromJson(board.toUtf8()).object().value("runs").toInteger());
        const std::lock_guard lock(mutex_);
        while (!waiting_.empty() && waiting_.front().count <= count) {
            latencies_.push_back(now - waiting_.front().finished);
            waiting_.pop_front();
        }
    }

    QThread thread_;
    QWebSocket* socket_ = new QWebSocket;
    std::atomic<bool> open_ = false;
    mutable std::mutex mutex_;
    std::deque<Waiting> waiting_;
    std::vector<qint64> latencies_;
};

} // namespace stiromat::test

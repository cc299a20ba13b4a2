// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/Publisher.h"

#include "base/Failure.h"
#include "event/Outbox.h"
#include "event/RecordFailure.h"
#include "event/RunStamp.h"
#include "stations/RunMessage.h"

#include <QCoreApplication>

#include <algorithm>

namespace stiromat::stations {

Publisher::Publisher(std::string recordPath, std::string event, std::string station,
                     MqttClient::Settings settings, QObject* parent)
    : QObject(parent), recordPath_(std::move(recordPath)), event_(std::move(event)),
      station_(std::move(station)), settings_(std::move(settings)), timer_(this) {
    settings_.clientId = "stiromat-" + event_ + "-" + station_;
    settings_.willTopic = RunMessage::stationTopic(event_, station_);
    settings_.willPayload = RunMessage::Offline;
    timer_.setInterval(LookInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { look(); });
}

Publisher::~Publisher() {
    stop();
}

void Publisher::start() {
    if (client_)
        return;
    client_ = std::make_unique<MqttClient>(settings_);
    connect(client_.get(), &MqttClient::connected, this, &Publisher::connectedNow);
    connect(client_.get(), &MqttClient::disconnected, this, [this] {
        connected_ = false;
        StationStatus status = status_;
        status.connected = false;
        setStatus(status);
    });
    connect(client_.get(), &MqttClient::refused, this, [this](const QString& reason) {
        connected_ = false;
        StationStatus status = status_;
        status.connected = false;
        status.refusal = reason;
        setStatus(status);
    });
    connect(client_.get(), &MqttClient::published, this, &Publisher::acknowledged);
    client_->start();
    timer_.start();
    look();
}

void Publisher::nudge() {
    look();
}

void Publisher::stop() {
    timer_.stop();
    if (client_)
        client_->stop();
}

void Publisher::connectedNow() {
    connected_ = true;
    // What was in flight on the last link is published again: the run id,
    // not the message id, tells the board a run it has already.
    inFlight_.clear();
    published_.clear();
    client_->publish(RunMessage::stationTopic(event_, station_), RunMessage::Online, true);
    StationStatus status = status_;
    status.connected = true;
    status.refusal.clear();
    setStatus(status);
    look();
}

void Publisher::acknowledged(int messageId) {
    const auto found = inFlight_.find(messageId);
    if (found == inFlight_.end())
        return;
    if (acknowledged_.empty())
        QTimer::singleShot(0, this, [this] { look(); });
    acknowledged_.push_back(found->second);
    published_.erase(found->second);
    inFlight_.erase(found);
}

void Publisher::look() {
    StationStatus status = status_;
    try {
        if (!outbox_)
            outbox_ = std::make_unique<event::Outbox>(recordPath_);
        if (!acknowledged_.empty()) {
            outbox_->markSent(acknowledged_, event::utcTime(std::chrono::system_clock::now()));
            acknowledged_.clear();
        }
        std::vector<event::Run> unsent = outbox_->unsent();
        // The broker would acknowledge a run under another station's topic
        // and drop it: marked sent, it would never arrive anywhere.
        const auto others = std::ranges::remove_if(
            unsent, [this](const event::Run& run) { return run.station != station_; });
        status.otherStations = static_cast<std::size_t>(others.size());
        unsent.erase(others.begin(), others.end());
        status.problem.clear();
        status.unsent = unsent.size();
        status.oldestUnsent =
            unsent.empty() ? QDateTime()
                           : QDateTime::fromString(QString::fromStdString(unsent.front().finished),
                                                   Qt::ISODateWithMs);
        if (connected_) {
            for (const event::Run& run : unsent) {
                if (published_.contains(run.runId))
                    continue;
                const int id = client_->publish(RunMessage::runTopic(event_, station_, run.runId),
                                                RunMessage::encode(run), true);
                if (id < 0)
                    continue;
                inFlight_[id] = run.runId;
                published_[run.runId] = id;
            }
        }
    } catch (const Failure& failure) {
        outbox_.reset();
        status.problem = QString::fromStdString(event::causeOf(failure, recordPath_));
    }
    setStatus(status);
}

void Publisher::setStatus(StationStatus status) {
    if (status == status_)
        return;
    status_ = std::move(status);
    emit statusChanged(status_);
}

} // namespace stiromat::stations

// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/Subscriber.h"

#include "stations/RunMessage.h"

#include <QCoreApplication>
#include <QTimer>

#include <random>

namespace stiromat::stations {

namespace {

// Two boards of one event must not push each other off the broker.
std::string randomClientId() {
    // The two draws are joined as decimal text: 12 and 345 would give "stiromat-board-12345".
    std::random_device random;
    return "stiromat-board-" + std::to_string(random()) + std::to_string(random());
}

} // namespace

Subscriber::Subscriber(std::string event, MqttClient::Settings settings, QObject* parent)
    : QObject(parent), event_(std::move(event)) {
    // An id given by the caller is kept.
    if (settings.clientId.empty())
        settings.clientId = randomClientId();
    client_ = std::make_unique<MqttClient>(std::move(settings));
    connect(client_.get(), &MqttClient::connected, this, [this] {
        connected_ = true;
        setProblem({});
        // Subscribing in the connected handler renews the filters on each new link. The broker may
        // then send its retained runs again, which received() drops by run id.
        client_->subscribe(RunMessage::runsFilter(event_));
        client_->subscribe(RunMessage::stationsFilter(event_));
        client_->subscribe(LiveMessage::filter(event_));
    });
    connect(client_.get(), &MqttClient::disconnected, this, [this](const QString& reason) {
        connected_ = false;
        setProblem(reason);
    });
    connect(client_.get(), &MqttClient::refused, this, [this](const QString& reason) {
        connected_ = false;
        setProblem(reason);
    });
    connect(client_.get(), &MqttClient::message, this, &Subscriber::received);
}

Subscriber::~Subscriber() = default;

void Subscriber::start() {
    client_->start();
}

void Subscriber::received(const QByteArray& topic, const QByteArray& payload) {
    // Messages come in bursts (a board started late gets every run at
    // once): they are handed on together once the burst has been read.
    if (batch_.empty() && liveBatch_.empty() && !statusDue_)
        QTimer::singleShot(0, this, &Subscriber::flush);
    if (LiveMessage::isLiveTopic(topic, event_)) {
        LiveMessage::Reading reading = LiveMessage::decode(topic, payload, event_);
        if (reading.run) {
            // A live run that reads well leaves statusDue_ alone, so steady live traffic does not
            // set off statusChanged.
            liveBatch_.push_back(std::move(*reading.run));
            return;
        }
        statusDue_ = true;
        ++ignored_;
        lastFault_ = reading.fault;
        return;
    }
    statusDue_ = true;
    if (const auto presence = RunMessage::decodePresence(topic, payload, event_)) {
        // The entry is made on first mention, so presence and runs may arrive in either order.
        stations_[presence->station].online = presence->online;
        return;
    }
    RunMessage::Reading reading = RunMessage::decode(topic, payload, event_);
    if (!reading.run) {
        ++ignored_;
        lastFault_ = reading.fault;
        return;
    }
    // insert() reports false for a run id already seen. Returning here keeps a repeated message
    // from raising the station's count or reaching the board twice.
    if (!known_.insert(reading.run->runId).second)
        return;
    ++stations_[reading.run->station].runs;
    batch_.push_back(std::move(*reading.run));
}

void Subscriber::flush() {
    std::vector<event::Run> runs;
    // The batch is emptied before the signal goes out, so a message received during a slot starts
    // a new batch with its own flush. The local names hide the signals, hence the this-> in the
    // emits.
    runs.swap(batch_);
    if (!runs.empty())
        emit this->runs(runs);
    std::vector<LiveRun> live;
    live.swap(liveBatch_);
    if (!live.empty())
        emit this->live(live);
    if (statusDue_) {
        // Cleared before the emit for the same reason: a change that comes in meanwhile is
        // announced by the next flush.
        statusDue_ = false;
        emit statusChanged();
    }
}

void Subscriber::setProblem(const QString& problem) {
    // Announced at once and even if the text is the same, because the callers have just changed
    // connected_ too.
    problem_ = problem;
    emit statusChanged();
}

} // namespace stiromat::stations

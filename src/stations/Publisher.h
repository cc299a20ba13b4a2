// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/MqttClient.h"
#include "stations/StationStatus.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace stiromat::event {
class Outbox;
}

namespace stiromat::stations {

// A station's finished runs, published from its event record to the
// event's broker so that none is lost: every run the record holds, took
// under this station's name and has not marked sent is published, retained
// and with QoS 1, oldest first, at the start and at every connect; a run is
// marked sent only when the broker acknowledges it. Runs taken under
// another name stay unsent in the record (the broker would drop them) and
// are only counted. It looks at the record again when nudged and every
// LookInterval. Presence: "online" at connect, the will "offline". Meant to
// live on a thread of its own: the record and the network are never waited
// on from the game's.
class Publisher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds LookInterval{1000};

    Publisher(std::string recordPath, std::string event, std::string station,
              MqttClient::Settings settings, QObject* parent = nullptr);
    ~Publisher() override;

    // Both from the thread the publisher lives on (queued from elsewhere).
    Q_INVOKABLE void start();
    // A run may have gone into the record: look now.
    Q_INVOKABLE void nudge();
    Q_INVOKABLE void stop();

signals:
    void statusChanged(const stiromat::stations::StationStatus& status);

private:
    void connectedNow();
    void acknowledged(int messageId);
    // Marks what was acknowledged, and publishes what is not in flight.
    void look();
    void setStatus(StationStatus status);

    std::string recordPath_;
    std::string event_;
    std::string station_;
    MqttClient::Settings settings_;
    std::unique_ptr<MqttClient> client_;
    std::unique_ptr<event::Outbox> outbox_;
    // A child, so that it moves to the publisher's thread with it.
    QTimer timer_;
    bool connected_ = false;
    // Runs published and not yet acknowledged, by message id and by run id.
    std::unordered_map<int, std::string> inFlight_;
    std::unordered_map<std::string, int> published_;
    std::vector<std::string> acknowledged_;
    StationStatus status_;
};

} // namespace stiromat::stations

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/FileIdentity.h"
#include "event/Run.h"
#include "stations/LiveSender.h"
#include "stations/MqttClient.h"
#include "stations/NameClaim.h"
#include "stations/StationStatus.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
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
// and with QoS 1, oldest first, once: libmosquitto resends what is in
// flight after a reconnect. A run is marked sent only when the broker's
// acknowledgement says it took it; one it refused stays unsent and is
// offered again at the next connect and every RetryRefused. Runs taken
// under another name stay unsent in the record (the broker would refuse
// them) and are only counted. It looks at the record again when nudged and
// every LookInterval. A record removed or replaced at its path is left
// alone until the game, which lets the old file go, has opened the one now
// there and says so (follow): both read the same log by its name. At each
// connect it first makes sure that no other station goes by its name
// (NameClaim); finding one, it leaves the broker for good and says so.
// Presence: "online" once the name is held, the will "offline". The run
// going on now is shown live under the station's name (LiveSender), only
// while the name is held on a link. Meant to
// live on a thread of its own: the record and the network are never
// waited on from the game's.
class Publisher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds LookInterval{1000};
    static constexpr std::chrono::seconds RetryRefused{30};

    Publisher(std::string recordPath, std::string event, std::string station,
              MqttClient::Settings settings, QObject* parent = nullptr);
    ~Publisher() override;

    // Both from the thread the publisher lives on (queued from elsewhere).
    Q_INVOKABLE void start();
    // A run may have gone into the record: look now.
    Q_INVOKABLE void nudge();
    // The game opened its record afresh at the path: read that one now.
    Q_INVOKABLE void follow();
    Q_INVOKABLE void stop();
    // The run going on now, for the audience; the station's own name goes
    // with it.
    void showLive(LiveRun run);

signals:
    void statusChanged(const stiromat::stations::StationStatus& status);

private:
    void connectedNow();
    void holdName(int link);
    void received(const QByteArray& topic, const QByteArray& payload);
    void giveWayIfTold();
    void acknowledged(int messageId);
    void rejected(int messageId, const QString& reason);
    // Marks what was acknowledged, and publishes what is not in flight.
    void look();
    std::vector<event::Run> unsentRuns();
    void publish(const std::vector<event::Run>& unsent);
    void setStatus(StationStatus status);

    std::string recordPath_;
    MqttClient::Settings settings_;
    std::unique_ptr<MqttClient> client_;
    std::unique_ptr<event::Outbox> outbox_;
    // The file the outbox read last, and whether it went from the path: the
    // one there now is opened once the game follows.
    std::optional<event::FileIdentity> opened_;
    bool waitingForGame_ = false;
    std::string goneCause_;
    // A child, so that it moves to the publisher's thread with it.
    QTimer timer_;
    bool connected_ = false;
    NameClaim claim_;
    LiveSender live_;
    // Counts the links, so that a wait for answers ends on its own link.
    int link_ = 0;
    // Runs published and not yet acknowledged, by message id and by run id.
    std::unordered_map<int, std::string> inFlight_;
    std::unordered_map<std::string, int> published_;
    std::vector<std::string> acknowledged_;
    // Runs the broker refused, and why, until it takes them; offered again
    // at the next connect and every RetryRefused.
    std::unordered_map<std::string, QString> refused_;
    std::chrono::steady_clock::time_point refusedAt_;
    bool retryRefused_ = false;
    // When each unsent run was first found so.
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> firstSeen_;
    StationStatus status_;
};

} // namespace stiromat::stations

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"
#include "stations/LiveMessage.h"
#include "stations/MqttClient.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace stiromat::stations {

// One station of the event as the scoreboard knows it.
struct StationState {
    bool online = false;
    std::size_t runs = 0;
    bool operator==(const StationState&) const = default;
};

// The event's runs and stations as the broker holds them, for a scoreboard:
// it subscribes to every station's runs and presence (retained, so a board
// started late gets every run), reads each message with suspicion, and
// hands on the runs that read well, each run id once, in batches; and so
// the runs going on now, as each station shows them live. A message that
// does not read well is counted and dropped. Ranking and showing the runs
// are the board's.
class Subscriber : public QObject {
    Q_OBJECT
public:
    Subscriber(std::string event, MqttClient::Settings settings, QObject* parent = nullptr);
    ~Subscriber() override;

    void start();

    bool connected() const { return connected_; }
    // Why the broker does not have us, in words; empty while it does.
    const QString& problem() const { return problem_; }
    const std::map<std::string, StationState>& stations() const { return stations_; }
    std::size_t ignored() const { return ignored_; }
    // Why the last message was dropped.
    const QString& lastFault() const { return lastFault_; }

signals:
    void runs(const std::vector<stiromat::event::Run>& runs);
    // The live runs heard since the last, oldest first.
    void live(const std::vector<stiromat::stations::LiveRun>& runs);
    // Connection, stations or the count of dropped messages changed.
    void statusChanged();

private:
    void received(const QByteArray& topic, const QByteArray& payload);
    void flush();
    void setProblem(const QString& problem);

    std::string event_;
    std::unique_ptr<MqttClient> client_;
    bool connected_ = false;
    QString problem_;
    std::map<std::string, StationState> stations_;
    std::unordered_set<std::string> known_;
    std::vector<event::Run> batch_;
    std::vector<LiveRun> liveBatch_;
    bool statusDue_ = false;
    std::size_t ignored_ = 0;
    QString lastFault_;
};

} // namespace stiromat::stations

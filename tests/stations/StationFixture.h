// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/RunScore.h"
#include "event/Outbox.h"
#include "event/RecordWriter.h"
#include "event/RunStamp.h"
#include "scoreboard/LiveBoard.h"
#include "stations/BrokerOptions.h"
#include "stations/Publisher.h"
#include "stations/Subscriber.h"
#include "support/EventBroker.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::test {

inline constexpr const char* Event = "fair";

// Lets the event loop run until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline event::Run finishedRun(const std::string& station, const std::string& name,
                              std::int64_t seconds, std::int64_t points) {
    return {event::newRunId(),
            station,
            name,
            "Dorpsstraat 1",
            "1234 AB Orn",
            seconds,
            points,
            *runScore(static_cast<double>(seconds), static_cast<double>(points)),
            event::utcTime(std::chrono::system_clock::now())};
}

inline stations::MqttClient::Settings
settingsFor(const EventBroker& broker, const std::string& user, const std::string& password = {}) {
    stations::MqttClient::Settings settings;
    settings.address = {broker.tls(), user, "127.0.0.1", static_cast<std::uint16_t>(broker.port())};
    settings.password = password.empty() ? broker.password(user) : password;
    if (broker.tls())
        settings.caFile = broker.caFile();
    return settings;
}

// A station: its record and its publisher on a thread of its own, as the
// game has them.
class Station {
public:
    Station(const EventBroker& broker, const std::string& record, const std::string& name,
            const std::string& password = {})
        : Station(settingsFor(broker, name, password), record, name) {}
    // One that reaches the broker as the settings say, for the event named.
    Station(const stations::MqttClient::Settings& settings, const std::string& record,
            const std::string& name, const std::string& event = Event)
        : name_(name), record_(record) {
        qRegisterMetaType<stations::StationStatus>();
        publisher_ = new stations::Publisher(record, event, name, settings);
        publisher_->moveToThread(&thread_);
        QObject::connect(publisher_, &stations::Publisher::statusChanged, &thread_,
                         [this](const stations::StationStatus& status) {
                             if (status.connected && !status_.connected)
                                 ++connects_;
                             status_ = status;
                         });
        thread_.start();
        QMetaObject::invokeMethod(publisher_, "start", Qt::QueuedConnection);
    }
    ~Station() {
        QMetaObject::invokeMethod(publisher_, "stop", Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        delete publisher_;
    }

    enum class Nudge { Yes, No };
    event::Run finish(const std::string& player, std::int64_t seconds, std::int64_t points,
                      Nudge nudge = Nudge::Yes) {
        event::Run run = finishedRun(name_, player, seconds, points);
        // Made at the first finish, so that a test may write the record as
        // the game does instead.
        if (!writer_)
            writer_ = std::make_unique<event::RecordWriter>(record_);
        writer_->append(run);
        if (nudge == Nudge::Yes)
            QMetaObject::invokeMethod(publisher_, "nudge", Qt::QueuedConnection);
        return run;
    }
    // The game opened the record afresh at its path, as after it was
    // replaced there.
    void follow() { QMetaObject::invokeMethod(publisher_, "follow", Qt::QueuedConnection); }
    void nudge() { QMetaObject::invokeMethod(publisher_, "nudge", Qt::QueuedConnection); }
    // The run going on now, as the game hands it over.
    void showLive(const stations::LiveRun& run) {
        QMetaObject::invokeMethod(
            publisher_, [publisher = publisher_, run] { publisher->showLive(run); },
            Qt::QueuedConnection);
    }
    const stations::StationStatus& status() const { return status_; }
    // How often the broker has taken the station since it started.
    int connects() const { return connects_; }

private:
    std::string name_;
    std::string record_;
    std::unique_ptr<event::RecordWriter> writer_;
    QThread thread_;
    stations::Publisher* publisher_ = nullptr;
    stations::StationStatus status_;
    int connects_ = 0;
};

// A scoreboard's subscriber feeding a live board, by itself or, for a
// caller that times each update, through the caller's take() and
// takeLive().
class Scoreboard {
public:
    enum class Feed { Itself, ByCaller };

    explicit Scoreboard(const EventBroker& broker, Feed feed = Feed::Itself)
        : subscriber_(Event, settingsFor(broker, "scoreboard")), board_(10) {
        // As the program has it: the runs, those going on, and the
        // stations' state.
        if (feed == Feed::Itself) {
            QObject::connect(&subscriber_, &stations::Subscriber::runs, &board_,
                             [this](const std::vector<event::Run>& runs) { take(runs); });
            QObject::connect(&subscriber_, &stations::Subscriber::live, &board_,
                             &scoreboard::LiveBoard::takeLive);
        }
        QObject::connect(&subscriber_, &stations::Subscriber::statusChanged, &board_, [this] {
            std::vector<scoreboard::StationRow> rows;
            for (const auto& [name, state] : subscriber_.stations())
                rows.push_back({name, state.online, state.runs});
            board_.setStations(std::move(rows), subscriber_.ignored());
        });
        subscriber_.start();
    }
    void take(const std::vector<event::Run>& runs) {
        board_.take(runs);
        for (const event::Run& run : runs)
            ++handedOn_[run.runId];
    }
    std::size_t runs() const { return board_.view().runs; }
    // The live line of a station's run going on, if it has one.
    std::optional<scoreboard::DrivingRow> driving(const std::string& station) const {
        for (const scoreboard::DrivingRow& row : board_.view().driving)
            if (row.station == station)
                return row;
        return std::nullopt;
    }
    // How often each run id was handed to the board: once each.
    const std::map<std::string, int>& handedOn() const { return handedOn_; }
    stations::Subscriber& subscriber() { return subscriber_; }
    scoreboard::LiveBoard& board() { return board_; }

private:
    stations::Subscriber subscriber_;
    scoreboard::LiveBoard board_;
    std::map<std::string, int> handedOn_;
};

inline std::size_t unsentIn(const std::string& record) {
    return event::Outbox(record).unsent().size();
}

} // namespace stiromat::test

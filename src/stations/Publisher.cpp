// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/Publisher.h"

#include "base/Failure.h"
#include "event/Outbox.h"
#include "event/RecordFailure.h"
#include "event/RunStamp.h"
#include "stations/RunMessage.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace stiromat::stations {

// Takes finished runs from the record at recordPath_ to the broker and reports the link's state
// through statusChanged. A new link runs connectedNow(), which knocks for the name; holdName()
// follows after the wait, and look() then reads the unsent runs and publishes them. The broker's
// answer comes back by message id through inFlight_ to acknowledged() or rejected(), and a further
// look() marks the record or notes the refusal. inFlight_ and published_ are two views of the same
// runs and must change together. The maps have no lock, so the work belongs on the publisher's own
// thread.
Publisher::Publisher(std::string recordPath, std::string event, std::string station,
                     MqttClient::Settings settings, QObject* parent)
    : QObject(parent), recordPath_(std::move(recordPath)), settings_(std::move(settings)),
      timer_(this),
      live_([this] { return connected_ && claim_.state() == NameClaim::State::Holding; },
            [this](const LiveRun& run) {
                // connected_ is set true only by a signal of client_, so where the condition above
                // holds there is a client to call.
                client_->publishOnce(LiveMessage::topic(status_.event, status_.station),
                                     LiveMessage::encode(run));
            },
            this) {
    status_.station = std::move(station);
    status_.event = std::move(event);
    status_.user = settings_.address.user;
    // An id of its own, so that a second station of the same name cannot
    // push this one off the broker, nor this one it.
    settings_.clientId =
        "stiromat-" + status_.event + "-" + status_.station + "-" + claim_.token().toStdString();
    settings_.willTopic = RunMessage::stationTopic(status_.event, status_.station);
    settings_.willPayload = RunMessage::Offline;
    timer_.setInterval(LookInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { look(); });
}

Publisher::~Publisher() {
    stop();
}

void Publisher::start() {
    // stop() keeps the client, so a start() after it returns here too.
    if (client_)
        return;
    client_ = std::make_unique<MqttClient>(settings_);
    connect(client_.get(), &MqttClient::connected, this, &Publisher::connectedNow);
    connect(client_.get(), &MqttClient::disconnected, this, [this] {
        connected_ = false;
        // Changes go into a copy, because setStatus() compares it with status_: a field changed in
        // status_ itself would look like no change and not be announced.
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
    connect(client_.get(), &MqttClient::message, this, &Publisher::received);
    connect(client_.get(), &MqttClient::acknowledged, this, &Publisher::acknowledged);
    connect(client_.get(), &MqttClient::rejected, this, &Publisher::rejected);
    client_->start();
    timer_.start();
    look();
}

void Publisher::nudge() {
    look();
}

void Publisher::follow() {
    // opened_ goes as well as the outbox. With it kept, unsentRuns() would check the path against
    // the old file and find it gone again.
    outbox_.reset();
    opened_.reset();
    waitingForGame_ = false;
    look();
}

void Publisher::stop() {
    timer_.stop();
    // The end of a run, said just before, goes before the goodbye.
    live_.flush();
    if (client_)
        client_->stop();
}

void Publisher::showLive(LiveRun run) {
    run.station = status_.station;
    live_.show(run);
}

void Publisher::connectedNow() {
    connected_ = true;
    // What is in flight stays so: libmosquitto sends it again on this link.
    // What the broker refused is offered once more: the organiser may have
    // mended its configuration.
    retryRefused_ = true;
    // Only the refusal is cleared here. The status says connected once holdName() has run, not
    // while the name is still being asked for.
    StationStatus status = status_;
    status.refusal.clear();
    setStatus(status);
    const std::string& event = status_.event;
    const std::string& station = status_.station;
    // The subscriptions go out before the knock, so that an answer to it finds this station
    // listening.
    client_->subscribe(RunMessage::knockTopic(event, station));
    client_->subscribe(RunMessage::answerTopic(event, station));
    client_->subscribe(RunMessage::stationTopic(event, station));
    client_->publish(RunMessage::knockTopic(event, station), claim_.knock(), false);
    // If link 1 drops and link 2 comes up within KnockWait, the timer of link 1 calls holdName(1)
    // while link_ is 2 and does nothing; only holdName(2) can go on.
    const int link = ++link_;
    QTimer::singleShot(NameClaim::KnockWait, this, [this, link] { holdName(link); });
}

void Publisher::holdName(int link) {
    if (link != link_ || !connected_ || !claim_.waitedEnough())
        return;
    client_->publish(RunMessage::stationTopic(status_.event, status_.station), RunMessage::Online,
                     true);
    StationStatus status = status_;
    status.connected = true;
    setStatus(status);
    // The runs that waited for the name go out now instead of at the timer's next look.
    look();
}

void Publisher::received(const QByteArray& topic, const QByteArray& payload) {
    const std::string& event = status_.event;
    const std::string& station = status_.station;
    if (topic == RunMessage::knockTopic(event, station).c_str()) {
        if (const auto answer = claim_.heardKnock(payload))
            client_->publish(RunMessage::answerTopic(event, station), *answer, false);
    } else if (topic == RunMessage::answerTopic(event, station).c_str()) {
        claim_.heardAnswer(payload);
    } else if (payload == RunMessage::Offline && claim_.state() == NameClaim::State::Holding) {
        // Said by the will of one that knocked under this name and went.
        client_->publish(RunMessage::stationTopic(event, station), RunMessage::Online, true);
    }
    // Checked after whichever branch was taken, since both knocks and answers are fed to claim_.
    giveWayIfTold();
}

void Publisher::giveWayIfTold() {
    if (claim_.state() != NameClaim::State::GaveWay || status_.nameInUse)
        return;
    // Without a word: the other station's "online" stands.
    client_->leave();
    // Set here without waiting for a signal from the client, so that look() publishes nothing from
    // now on.
    connected_ = false;
    StationStatus status = status_;
    status.connected = false;
    status.nameInUse = true;
    setStatus(status);
}

void Publisher::acknowledged(int messageId) {
    // Knocks, answers and presence go through the same client but are not entered in inFlight_, so
    // their ids find nothing here.
    const auto found = inFlight_.find(messageId);
    if (found == inFlight_.end())
        return;
    // Only the first of a burst asks for a look: 50 acknowledgements read in one go are marked
    // together by one markSent(). If that look fails, the list stays and the timer's looks try
    // again.
    if (acknowledged_.empty())
        QTimer::singleShot(0, this, [this] { look(); });
    acknowledged_.push_back(found->second);
    refused_.erase(found->second);
    published_.erase(found->second);
    // Erased last, because the lines above still read the run id through found.
    inFlight_.erase(found);
}

void Publisher::rejected(int messageId, const QString& reason) {
    const auto found = inFlight_.find(messageId);
    if (found == inFlight_.end())
        return;
    // Only the first refusal starts the clock. With refusals at 0 s and 20 s, both runs are
    // offered again at about 30 s; restarting it each time could put the retry off without end.
    if (refused_.empty())
        refusedAt_ = std::chrono::steady_clock::now();
    refused_[found->second] = reason;
    published_.erase(found->second);
    inFlight_.erase(found);
    QTimer::singleShot(0, this, [this] { look(); });
}

std::vector<event::Run> Publisher::unsentRuns() {
    if (!outbox_) {
        // Another file at the path than the one last read, however that one
        // was let go: the game lets its log go first.
        if (!waitingForGame_ && opened_) {
            try {
                opened_->check(recordPath_);
            } catch (const Failure& failure) {
                waitingForGame_ = true;
                goneCause_ = failure.description();
            }
        }
        // Once the file is known to be gone, each look ends here with the stored cause and leaves
        // the path alone, until follow() clears the flag.
        if (waitingForGame_)
            throw event::recordFailure(event::RecordCode::Gone, goneCause_);
        outbox_ = std::make_unique<event::Outbox>(recordPath_);
        opened_ = outbox_->identity();
    }
    // Marking comes before unsent() is read: these runs have already left published_, so one still
    // listed as unsent would be sent again. The list is cleared only after markSent() returns, so
    // a failure keeps it.
    if (!acknowledged_.empty()) {
        outbox_->markSent(acknowledged_, event::utcTime(std::chrono::system_clock::now()));
        acknowledged_.clear();
    }
    return outbox_->unsent();
}

void Publisher::look() {
    StationStatus status = status_;
    try {
        std::vector<event::Run> unsent = unsentRuns();
        // The broker would refuse a run under another station's topic.
        const auto others = std::ranges::remove_if(
            unsent, [this](const event::Run& run) { return run.station != status_.station; });
        // remove_if keeps the order of the runs that stay and returns the leftover tail, whose
        // length is the count wanted. Of 5 unsent runs with 2 under other names, underOtherNames
        // becomes 2 and unsent 3.
        status.underOtherNames = static_cast<std::size_t>(others.size());
        unsent.erase(others.begin(), others.end());
        status.problem.clear();
        status.unsent = unsent.size();

        const auto now = std::chrono::steady_clock::now();
        std::unordered_set<std::string> ids;
        status.waitingSince = {};
        for (const event::Run& run : unsent) {
            ids.insert(run.runId);
            // try_emplace keeps the time already stored, so a run first seen at 10 s still counts
            // from 10 s at later looks. The default time point stands for "none yet" in the search
            // for the earliest.
            const auto seen = firstSeen_.try_emplace(run.runId, now).first->second;
            if (status.waitingSince == std::chrono::steady_clock::time_point{} ||
                seen < status.waitingSince)
                status.waitingSince = seen;
        }
        // Runs that are no longer unsent are forgotten in both maps, or they would still count as
        // refused and the maps would keep growing.
        std::erase_if(firstSeen_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
        std::erase_if(refused_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
        if (!refused_.empty() && now - refusedAt_ >= RetryRefused)
            retryRefused_ = true;
        status.refusedRuns = refused_.size();
        status.runRefusal = refused_.empty() ? QString() : refused_.begin()->second;

        if (connected_ && claim_.state() == NameClaim::State::Holding)
            publish(unsent);
    } catch (const Failure& failure) {
        const std::string cause = event::causeOf(failure, recordPath_);
        // Anything else is tried again at the next look.
        if (outbox_ && failure.code() == event::RecordCode::Gone) {
            // Needs an outbox that was open: a failure thrown while already waiting has none, and
            // so does not overwrite the stored cause.
            waitingForGame_ = true;
            goneCause_ = cause;
        }
        outbox_.reset();
        status.problem = QString::fromStdString(cause);
    }
    setStatus(status);
}

void Publisher::publish(const std::vector<event::Run>& unsent) {
    // A run the broker refused stays counted as refused while it goes again.
    const bool retry = std::exchange(retryRefused_, false);
    if (retry)
        refusedAt_ = std::chrono::steady_clock::now();
    for (const event::Run& run : unsent) {
        if (published_.contains(run.runId) || (!retry && refused_.contains(run.runId)))
            continue;
        const int id =
            client_->publish(RunMessage::runTopic(status_.event, status_.station, run.runId),
                             RunMessage::encode(run), true);
        // One that cannot even be queued holds up none behind it.
        if (id < 0)
            continue;
        inFlight_[id] = run.runId;
        published_[run.runId] = id;
    }
}

void Publisher::setStatus(StationStatus status) {
    // look() ends here about once a second, so without this test listeners would be told even when
    // nothing had changed.
    if (status == status_)
        return;
    status_ = std::move(status);
    emit statusChanged(status_);
}

} // namespace stiromat::stations

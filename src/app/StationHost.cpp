// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StationHost.h"

#include "form/Form.h"
#include "stations/BrokerNotice.h"
#include "stations/Publisher.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

namespace stiromat {

// The form's record, with a nudge to the publisher after every save, and
// word when the record was opened afresh at its path; a run kept has
// finished, which the audience hears first.
class StationHost::Nudging final : public EventRecordInterface {
public:
    Nudging(EventRecordInterface& record, stations::Publisher& publisher,
            std::function<void(const FinishedRun&)> finished)
        : record_(record), publisher_(publisher), finished_(std::move(finished)) {}

    std::vector<FinishedRun> runsSoFar() override { return record_.runsSoFar(); }
    RecordReport keep(const FinishedRun& run) override {
        finished_(run);
        return nudged(record_.keep(run));
    }
    RecordReport saveWaiting() override { return nudged(record_.saveWaiting()); }

private:
    RecordReport nudged(RecordReport report) {
        QMetaObject::invokeMethod(&publisher_, report.reopened ? "follow" : "nudge",
                                  Qt::QueuedConnection);
        return report;
    }

    EventRecordInterface& record_;
    stations::Publisher& publisher_;
    std::function<void(const FinishedRun&)> finished_;
};

StationHost::StationHost() {
    qRegisterMetaType<stations::StationStatus>();
    notice_.setInterval(1000);
    liveLook_.setInterval(LiveLook);
    liveLook_.setTimerType(Qt::PreciseTimer);
}

StationHost::~StationHost() {
    if (!publisher_)
        return;
    liveLook_.stop();
    showLive(live_.stopped());
    QMetaObject::invokeMethod(publisher_, "stop", Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete publisher_;
}

void StationHost::open(const GameOptions& options, EventRecordInterface& record) {
    record_ = &record;
    if (!options.broker.settings || options.event.recordPath.empty())
        return;
    publisher_ = new stations::Publisher(options.event.recordPath, options.broker.event,
                                         options.event.station, *options.broker.settings);
    publisher_->moveToThread(&thread_);
    QObject::connect(publisher_, &stations::Publisher::statusChanged, &notice_,
                     [this](const stations::StationStatus& status) { status_ = status; });
    nudging_ = std::make_unique<Nudging>(record, *publisher_, [this](const FinishedRun& run) {
        showLive(live_.finished(run.seconds, run.points));
    });
    // Said before the window shows, for the organiser who started it from
    // a terminal; the status line says it too.
    stations::StationStatus atStart;
    atStart.station = options.event.station;
    atStart.user = options.broker.settings->address.user;
    atStart.event = options.broker.event;
    if (atStart.user != atStart.station)
        tell(stations::brokerNotice(atStart, std::chrono::steady_clock::now()).toStdString());
    thread_.start();
    QMetaObject::invokeMethod(publisher_, "start", Qt::QueuedConnection);
}

EventRecordInterface& StationHost::record() {
    if (nudging_)
        return *nudging_;
    return record_ ? *record_ : NoEventRecord::instance();
}

void StationHost::attach(Form& form) {
    if (!publisher_)
        return;
    tellStatusOf(form);
    QObject::connect(&liveLook_, &QTimer::timeout, [this, &form] {
        const RunSoFar run = form.runSoFar();
        showLive(live_.look({run.run, run.going, run.name, run.seconds, run.points}));
    });
    liveLook_.start();
}

void StationHost::showLive(const std::optional<stations::LiveRun>& run) {
    if (!run)
        return;
    // Queued: the publisher's thread may wait on the network, this one never.
    QMetaObject::invokeMethod(
        publisher_, [publisher = publisher_, live = *run] { publisher->showLive(live); },
        Qt::QueuedConnection);
}

void StationHost::tellStatusOf(Form& form) {
    QObject::connect(&notice_, &QTimer::timeout, [this, &form] {
        if (status_.underOtherNames > 0 && !toldOfOthers_) {
            if (show(form,
                     stations::underOtherNamesNotice(status_.underOtherNames).toStdString())) {
                toldOfOthers_ = true;
                // What the broker notice said is gone from the line: say it
                // again next time, if it still holds.
                shown_.clear();
            }
            return;
        }
        const std::string notice =
            stations::brokerNotice(status_, std::chrono::steady_clock::now()).toStdString();
        if (!notice.empty()) {
            if (notice != shown_ && show(form, notice))
                shown_ = notice;
            return;
        }
        // Said only when true: a notice can go quiet while runs still wait
        // (for less than a minute, or offered again after a refusal).
        const bool allThere = status_.connected && status_.unsent == 0;
        if (!shown_.empty() && allThere &&
            show(form, QCoreApplication::translate("StationHost",
                                                   "Every run has reached the scoreboard's broker.")
                           .toStdString()))
            shown_.clear();
    });
    notice_.start();
}

bool StationHost::show(Form& form, const std::string& line) {
    if (!form.showNotice(line))
        return false;
    tell(line);
    return true;
}

void StationHost::tell(const std::string& line) {
    // Said once, however often the line shows it again.
    if (line == told_)
        return;
    told_ = line;
    std::fprintf(stderr, "stiromat: %s\n", line.c_str());
}

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameOptions.h"
#include "base/EventRecordInterface.h"
#include "stations/LiveWatch.h"
#include "stations/StationStatus.h"

#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace stiromat {

class Form;

namespace stations {
class Publisher;
}

// The station's link to the event's broker, when the organiser named one:
// a publisher on a thread of its own that sends every run the record holds
// and has not marked sent, nudged the moment the form keeps a run. The
// form's thread never waits on it; once a second it puts on the status
// line, between runs, what the organiser must know about the broker, and
// once that runs under an earlier station's name are not sent; standard
// error hears each such line once as it is shown. Every LiveLook it looks
// at the form's run and hands what changed to the publisher to show live;
// the end of a run the moment the form keeps it, or as the game closes
// during it.
class StationHost {
public:
    static constexpr std::chrono::milliseconds LiveLook{250};

    StationHost();
    ~StationHost();
    StationHost(const StationHost&) = delete;
    StationHost& operator=(const StationHost&) = delete;

    // Starts publishing from the record, when a broker was named.
    void open(const GameOptions& options, EventRecordInterface& record);
    // The record the form keeps its runs in: the one given, telling the
    // publisher of each run kept.
    EventRecordInterface& record();
    // Tells the form what the broker says, and the broker how the form's
    // run goes.
    void attach(Form& form);

private:
    class Nudging;

    void tellStatusOf(Form& form);
    bool show(Form& form, const std::string& line);
    void tell(const std::string& line);
    void showLive(const std::optional<stations::LiveRun>& run);

    EventRecordInterface* record_ = nullptr;
    std::unique_ptr<Nudging> nudging_;
    QThread thread_;
    stations::Publisher* publisher_ = nullptr;
    stations::StationStatus status_;
    QTimer notice_;
    std::string shown_;
    std::string told_;
    bool toldOfOthers_ = false;
    stations::LiveWatch live_;
    QTimer liveLook_;
};

} // namespace stiromat

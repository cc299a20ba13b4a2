// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/LiveSender.h"

#include <thread>

namespace stiromat::stations {

// Paces the live runs on their way out. show puts the newest run in waiting_, over any older one,
// and sends it at once or leaves it to turn_; flush sends it without the event loop. Both ways end
// in sendWaiting, which alone moves sent_, the time that the spacing is counted from.
LiveSender::LiveSender(std::function<bool()> may, std::function<void(const LiveRun&)> send,
                       QObject* parent)
    : QObject(parent), may_(std::move(may)), send_(std::move(send)), turn_(this) {
    turn_.setSingleShot(true);
    turn_.setTimerType(Qt::PreciseTimer);
    connect(&turn_, &QTimer::timeout, this, &LiveSender::sendWaiting);
}

void LiveSender::show(const LiveRun& run) {
    if (!may_()) {
        // A running turn_ is left alone: it fires, finds nothing waiting and sends nothing.
        waiting_.reset();
        return;
    }
    waiting_ = run;
    if (turn_.isActive())
        return;
    const auto since = std::chrono::steady_clock::now() - sent_;
    // With the last message 100 ms ago, the timer is set to 150 ms.
    if (since >= Spacing)
        sendWaiting();
    else
        turn_.start(std::chrono::ceil<std::chrono::milliseconds>(Spacing - since));
}

void LiveSender::flush() {
    if (!turn_.isActive())
        return;
    turn_.stop();
    // Blocks the calling thread for what is left of Spacing, at most 250 ms.
    std::this_thread::sleep_until(sent_ + Spacing);
    sendWaiting();
}

void LiveSender::sendWaiting() {
    // A timer that fires early by a hair waits for the rest of its turn.
    const auto since = std::chrono::steady_clock::now() - sent_;
    if (since < Spacing) {
        turn_.start(std::chrono::ceil<std::chrono::milliseconds>(Spacing - since));
        return;
    }
    // Emptied before may_ is asked, so a run that may not go is dropped.
    const std::optional<LiveRun> run = std::exchange(waiting_, std::nullopt);
    if (!run || !may_())
        return;
    sent_ = std::chrono::steady_clock::now();
    send_(*run);
}

} // namespace stiromat::stations

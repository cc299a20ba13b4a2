// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/LiveMessage.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace stiromat::stations {

// A station's live run on its way to the broker, paced: at most one
// message every Spacing, so four a second, a state that comes sooner
// waiting its turn and giving way to a newer one, so that the latest (the
// end of a run too) always goes. Sent only while `may` says so (the
// station holds its name on a link); what comes or waits while it may not
// is dropped, never kept for later: an old state is worth nothing. What to
// send and how are the caller's.
class LiveSender : public QObject {
public:
    static constexpr std::chrono::milliseconds Spacing{250};

    LiveSender(std::function<bool()> may, std::function<void(const LiveRun&)> send,
               QObject* parent = nullptr);

    void show(const LiveRun& run);
    // Sends what waits, once its turn comes: before the station leaves.
    void flush();

private:
    void sendWaiting();

    std::function<bool()> may_;
    std::function<void(const LiveRun&)> send_;
    std::optional<LiveRun> waiting_;
    std::chrono::steady_clock::time_point sent_{};
    QTimer turn_;
};

} // namespace stiromat::stations

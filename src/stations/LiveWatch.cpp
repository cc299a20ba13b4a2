// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/LiveWatch.h"

namespace stiromat::stations {

// Turns repeated looks at the game into the few live runs worth sending. look opens a run when one
// is going under a new number, then reports changes to it; finished, stopped and look itself close
// it through ended. They share said_: once its state is no longer Driving, nothing more is said
// until a run with another number starts.
std::optional<LiveRun> LiveWatch::look(const Look& now) {
    const bool driving = said_ && said_->state == LiveRun::State::Driving;
    if (now.going && now.run != run_) {
        run_ = now.run;
        said_ = LiveRun{{}, now.name, now.seconds, now.points, LiveRun::State::Driving};
        return said_;
    }
    if (!driving || now.run != run_)
        return std::nullopt;
    // The run stopped going without being kept: it finished all the same.
    if (!now.going)
        return ended(LiveRun::State::Finished);
    const LiveRun seen{{}, now.name, now.seconds, now.points, LiveRun::State::Driving};
    if (seen == *said_)
        return std::nullopt;
    said_ = seen;
    return said_;
}

std::optional<LiveRun> LiveWatch::finished(std::int64_t seconds, std::int64_t points) {
    if (!said_ || said_->state != LiveRun::State::Driving)
        return std::nullopt;
    // The kept figures replace those of the last look, which may be older.
    said_->seconds = seconds;
    said_->points = points;
    return ended(LiveRun::State::Finished);
}

std::optional<LiveRun> LiveWatch::stopped() {
    if (!said_ || said_->state != LiveRun::State::Driving)
        return std::nullopt;
    return ended(LiveRun::State::Stopped);
}

std::optional<LiveRun> LiveWatch::ended(LiveRun::State state) {
    // The callers have made sure that said_ holds a run.
    said_->state = state;
    return said_;
}

} // namespace stiromat::stations

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/LiveBoard.h"

#include <algorithm>

namespace stiromat::scoreboard {

// Joins the merged runs, the stations and the live lines into one BoardView, and emits changed
// only when it differs from the last one. The inputs store what they bring and lead to refresh,
// which builds the view anew; live lines may wait for livePace_ first. The single-shot timers call
// refresh too, when a highlight or a line ends.
LiveBoard::LiveBoard(std::size_t top, Clock clock, QObject* parent)
    : QObject(parent), top_(top), clock_(std::move(clock)), board_(top), highlightEnd_(this),
      drivingEnd_(this), livePace_(this) {
    highlightEnd_.setSingleShot(true);
    highlightEnd_.setTimerType(Qt::PreciseTimer);
    connect(&highlightEnd_, &QTimer::timeout, this, &LiveBoard::refresh);
    for (QTimer* timer : {&drivingEnd_, &livePace_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &LiveBoard::refresh);
    }
}

void LiveBoard::take(const std::vector<event::Run>& runs) {
    if (board_.merge(runs, clock_()))
        refresh();
}

void LiveBoard::clear() {
    board_ = Board(top_);
    // refresh starts this timer but never stops it, so the forgotten run's end would stay pending.
    highlightEnd_.stop();
    refresh();
}

void LiveBoard::setStations(std::vector<StationRow> stations, std::size_t ignored) {
    stations_ = std::move(stations);
    for (const StationRow& station : stations_)
        if (!station.online)
            driving_.drop(station.name);
    ignored_ = ignored;
    refresh();
}

void LiveBoard::takeLive(const std::vector<stations::LiveRun>& runs) {
    const Board::Time now = clock_();
    for (const stations::LiveRun& run : runs)
        driving_.take(run, now);
    // The refresh already pending reads driving_ anew and so shows these lines too.
    if (livePace_.isActive())
        return;
    const auto since = std::chrono::steady_clock::now() - shown_;
    // With 30 ms gone since the last refresh, the timer waits the other 70 ms.
    if (since >= LivePace)
        refresh();
    else
        livePace_.start(std::chrono::ceil<std::chrono::milliseconds>(LivePace - since));
}

void LiveBoard::refresh() {
    const Board::Time now = clock_();
    shown_ = std::chrono::steady_clock::now();
    livePace_.stop();
    BoardView view = board_.view(now);
    view.driving = driving_.rows(now);
    view.stations = stations_;
    view.ignored = ignored_;
    const auto lookAgain = [now](QTimer& timer, std::optional<Board::Time> at) {
        if (!at)
            return;
        // Rounded up, as a look a fraction too early would find the line still standing.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*at - now);
        timer.start(std::max(wait, std::chrono::milliseconds(1)));
    };
    lookAgain(highlightEnd_, board_.highlightEnds(now));
    lookAgain(drivingEnd_, driving_.nextEnd(now));
    if (view == view_)
        return;
    // Stored before the signal, so that a viewer asking view() gets the new one.
    view_ = std::move(view);
    emit changed(view_);
}

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/LiveBoard.h"

#include <algorithm>

namespace stiromat::scoreboard {

LiveBoard::LiveBoard(std::size_t top, Clock clock, QObject* parent)
    : QObject(parent), top_(top), clock_(std::move(clock)), board_(top) {
    highlightEnd_.setSingleShot(true);
    highlightEnd_.setTimerType(Qt::PreciseTimer);
    connect(&highlightEnd_, &QTimer::timeout, this, &LiveBoard::refresh);
}

void LiveBoard::take(const std::vector<event::Run>& runs) {
    if (board_.merge(runs, clock_()))
        refresh();
}

void LiveBoard::clear() {
    board_ = Board(top_);
    highlightEnd_.stop();
    refresh();
}

void LiveBoard::setStations(std::vector<StationRow> stations, std::size_t ignored) {
    stations_ = std::move(stations);
    ignored_ = ignored;
    refresh();
}

void LiveBoard::refresh() {
    const Board::Time now = clock_();
    BoardView view = board_.view(now);
    view.stations = stations_;
    view.ignored = ignored_;
    if (const auto ends = board_.highlightEnds(now)) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*ends - now);
        highlightEnd_.start(std::max(wait, std::chrono::milliseconds(1)));
    }
    if (view == view_)
        return;
    view_ = std::move(view);
    emit changed(view_);
}

} // namespace stiromat::scoreboard

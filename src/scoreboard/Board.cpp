// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/Board.h"

#include <QDateTime>
#include <QString>

#include <algorithm>

namespace stiromat::scoreboard {

namespace {

// The moment a run finished, or nothing when its time cannot be read.
std::optional<Board::Time> finishedAt(const event::Run& run) {
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(run.finished), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return Board::Time(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

BoardRow rowOf(const RankedRun& ranked, bool latest) {
    return {ranked.rank, ranked.run.name, ranked.run.score, latest};
}

} // namespace

Board::Board(std::size_t top) : top_(top) {}

bool Board::merge(const std::vector<event::Run>& runs, Time now) {
    std::vector<event::Run> all;
    all.reserve(ranked_.size() + runs.size());
    // Moving the runs out leaves ranked_ with emptied entries until rankRuns builds it anew at the
    // end.
    for (RankedRun& ranked : ranked_)
        all.push_back(std::move(ranked.run));
    const event::Run* newest = nullptr;
    for (const event::Run& run : runs) {
        // The insert fails for an id already known, so a run repeated within the same batch is
        // dropped here too.
        if (!known_.insert(run.runId).second)
            continue;
        all.push_back(run);
        // Addresses stay with the source: the board has no use for them.
        all.back().streetAndNumber.clear();
        all.back().postcodeAndTown.clear();
        // Only runs new in this call compete. The finish times are compared first, and equal ones
        // are settled by the run id, so the order within the batch does not matter.
        if (!newest ||
            std::tie(run.finished, run.runId) > std::tie(newest->finished, newest->runId))
            newest = &run;
    }
    // A first call with no runs counts as the first look as well; runs that come after it are seen
    // at their merge time.
    const bool first = !looked_;
    looked_ = true;
    if (newest) {
        latestId_ = newest->runId;
        latestSeen_ = now;
        // A finish time that cannot be read becomes the clock's epoch, so that such a run is not
        // highlighted on the first look.
        if (first)
            latestSeen_ = finishedAt(*newest).value_or(Time{});
    }
    ranked_ = rankRuns(std::move(all));
    return newest != nullptr;
}

std::optional<Board::Time> Board::highlightEnds(Time now) const {
    // The end is exclusive: a run seen at second 100 is highlighted up to, but not at, second 130.
    if (latestId_.empty() || now >= latestSeen_ + HighlightTime)
        return std::nullopt;
    return latestSeen_ + HighlightTime;
}

BoardView Board::view(Time now) const {
    BoardView view;
    view.runs = ranked_.size();
    const bool highlighted = highlightEnds(now).has_value();
    for (const RankedRun& ranked : ranked_) {
        const bool latest = highlighted && ranked.run.runId == latestId_;
        if (view.top.size() < top_)
            view.top.push_back(rowOf(ranked, latest));
        if (latest) {
            view.latest = rowOf(ranked, true);
            view.latestRunId = ranked.run.runId;
        }
        // A full top list does not end the loop while a highlighted run is still to be found, as
        // it may rank below the list.
        if (view.top.size() >= top_ && (!highlighted || view.latest))
            break;
    }
    // Counts the runs that just missed the list although they share its last rank. With top_ at 10
    // and the entries at indexes 9, 10 and 11 all of rank 10, more is 2. The count stops at the
    // first other rank.
    if (!view.top.empty() && view.top.size() == top_) {
        const int last = view.top.back().rank;
        std::size_t more = 0;
        for (std::size_t i = top_; i < ranked_.size() && ranked_[i].rank == last; ++i)
            ++more;
        if (more > 0)
            view.shared = SharedPlace{last, more};
    }
    return view;
}

} // namespace stiromat::scoreboard

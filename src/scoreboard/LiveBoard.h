// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"
#include "scoreboard/Board.h"
#include "scoreboard/BoardView.h"
#include "scoreboard/DrivingRuns.h"
#include "stations/LiveMessage.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

namespace stiromat::scoreboard {

// The board as it stands now: it takes runs from whatever source feeds it,
// and the runs going on now from the stations, and tells its viewers (the
// window, the page) whenever what they show changes, also when the latest
// run's highlight runs out and when a live line goes. What the stations
// show live reaches the viewers at most once every LivePace: fifty
// stations driving at once would otherwise push the board to every page
// hundreds of times a second.
class LiveBoard : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<Board::Time()>;
    static constexpr std::chrono::milliseconds LivePace{100};

    explicit LiveBoard(
        std::size_t top, Clock clock = [] { return Board::Time::clock::now(); },
        QObject* parent = nullptr);

    void take(const std::vector<event::Run>& runs);
    // Forgets every run, for a source whose runs are all gone.
    void clear();
    // The stations of a broker, and how many of its messages were ignored.
    // The lines of the stations gone off line go.
    void setStations(std::vector<StationRow> stations, std::size_t ignored);
    // The runs going on now, as the stations show them.
    void takeLive(const std::vector<stations::LiveRun>& runs);
    const BoardView& view() const { return view_; }
    const Board& board() const { return board_; }

signals:
    void changed(const stiromat::scoreboard::BoardView& view);

private:
    void refresh();

    std::size_t top_;
    Clock clock_;
    Board board_;
    BoardView view_;
    std::vector<StationRow> stations_;
    std::size_t ignored_ = 0;
    // Children, so that they go wherever the board goes.
    QTimer highlightEnd_;
    DrivingRuns driving_;
    QTimer drivingEnd_;
    QTimer livePace_;
    std::chrono::steady_clock::time_point shown_{};
};

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"
#include "scoreboard/Board.h"
#include "scoreboard/BoardView.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace stiromat::scoreboard {

// The board as it stands now: it takes runs from whatever source feeds it,
// and tells its viewers (the window, the page) whenever what they show
// changes, also when the latest run's highlight runs out.
class LiveBoard : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<Board::Time()>;

    explicit LiveBoard(
        std::size_t top, Clock clock = [] { return Board::Time::clock::now(); },
        QObject* parent = nullptr);

    void take(const std::vector<event::Run>& runs);
    // Forgets every run, for a source whose runs are all gone.
    void clear();
    // The stations of a broker, and how many of its messages were ignored.
    void setStations(std::vector<StationRow> stations, std::size_t ignored);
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
    QTimer highlightEnd_;
};

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/BoardView.h"

#include <QCoreApplication>
#include <QWidget>

#include <vector>

class QLabel;

namespace stiromat::scoreboard {

// One run going on now, on the board window's band: the player's name
// large and, below it, the station and the figures so far, as plain text,
// the name cut short with "…" where it does not fit; dimmed once the run
// has ended.
class DrivingLine : public QWidget {
public:
    explicit DrivingLine(QWidget* parent = nullptr);

    void setRow(const DrivingRow& row);
    void setTextHeight(int pixels);

    QLabel* name() const { return name_; }
    QLabel* figures() const { return figures_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitName();

    QLabel* name_;
    QLabel* figures_;
    QString fullName_;
};

// The band "Now driving" beside the board's scores: a line for each
// station's run going on now, in the station's order, as many as the band
// has room for and a word for the rest; hidden while none goes on, so that
// the scores then have the whole window. Its place and the size of its
// text are the window's.
class DrivingBand : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(DrivingBand)

public:
    explicit DrivingBand(QWidget* parent = nullptr);

    void setRows(const std::vector<DrivingRow>& rows);
    // The height of a board line's text, which the band's follows.
    void setTextHeight(int boardText);

    QLabel* heading() const { return heading_; }
    // The lines shown now.
    std::vector<DrivingLine*> lines() const;
    QLabel* more() const { return more_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay();

    QLabel* heading_;
    std::vector<DrivingLine*> lines_;
    QLabel* more_;
    std::vector<DrivingRow> rows_;
    int text_ = 12;
};

} // namespace stiromat::scoreboard

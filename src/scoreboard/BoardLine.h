// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/BoardView.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace stiromat::scoreboard {

// One line of the board window: place, name and score, as plain text, the
// name cut short with "…" where it does not fit, on a bright band while it
// is the latest run. Sizes and places are the window's.
class BoardLine : public QWidget {
public:
    explicit BoardLine(QWidget* parent = nullptr);

    // The row shown, or an empty line.
    void setRow(const std::optional<BoardRow>& row);
    void setTextHeight(int pixels);

    QLabel* rank() const { return rank_; }
    QLabel* name() const { return name_; }
    QLabel* score() const { return score_; }
    bool highlighted() const { return highlighted_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitName();

    QLabel* rank_;
    QLabel* name_;
    QLabel* score_;
    QString fullName_;
    bool highlighted_ = false;
};

} // namespace stiromat::scoreboard

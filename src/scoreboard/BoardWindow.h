// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/BoardView.h"
#include "scoreboard/RunTokens.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

class QLabel;

namespace stiromat::scoreboard {

class BoardCodes;
class BoardLine;
class DrivingBand;

// The board for a projector or a second screen: a title, a line for each of
// the best runs, a word under them when more runs share the last place than
// there are lines, and the latest run on a line of its own below them while
// it is highlighted and not among the best. Everything scales with the
// window: on 1920×1080 with the ten best a line's text is 49 pixels high,
// its capitals 4 cm on a picture 2.5 m wide, readable from five metres and
// more. F11 switches to the whole screen and back, Escape leaves it. With
// codes for phones, they stand in a column at the lines' right
// (BoardCodes); at the right of all, while runs go on at the stations, the
// band of who is driving (DrivingBand), which narrows the lines and leaves
// their text as high as without it. Where the board comes from, and which
// screen, are the caller's.
class BoardWindow : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(BoardWindow)

public:
    static constexpr const char* Title =
        QT_TRANSLATE_NOOP("BoardWindow", "Stiromat-Orn · Top scores");

    explicit BoardWindow(std::size_t top, QWidget* parent = nullptr);

    void showBoard(const BoardView& view);
    // The event's name above the scores; empty gives the words "Top scores".
    void setTitle(const QString& title);
    // The codes of the page's address and of the latest run's page.
    void showCodes(const QString& pageAddress, RunTokens tokens);
    // A word for the organiser at the bottom; empty hides it.
    void setStatus(const QString& status);

    const std::vector<BoardLine*>& lines() const { return lines_; }
    BoardLine* latestLine() const { return latest_; }
    QLabel* shared() const { return shared_; }
    QLabel* status() const { return status_; }
    QLabel* title() const { return title_; }
    // Nothing until codes are shown.
    BoardCodes* codes() const { return codes_; }
    DrivingBand* drivingBand() const { return driving_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void scale();

    QLabel* title_;
    QLabel* empty_;
    std::vector<BoardLine*> lines_;
    QLabel* shared_;
    BoardLine* latest_;
    QLabel* status_;
    BoardCodes* codes_ = nullptr;
    // The latest run's band and its run id, while it stands on it.
    const QWidget* band_ = nullptr;
    std::string bandRun_;
    DrivingBand* driving_;
};

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardCodes.h"

#include "scoreboard/CodeBox.h"

#include <QFontMetrics>

#include <algorithm>

namespace stiromat::scoreboard {

namespace {

// The codes' squares against the board's height.
constexpr double PageCodeOfHeight = 0.28;
constexpr double RunCodeOfHeight = 0.2;

// The largest text height up to most at which the text fits the width.
int fittingPixels(const QFont& font, const QString& text, int width, int most) {
    // Tries each height from most downwards and takes the first that fits. At 8 the search ends
    // unmeasured, so a very long text can still be wider than the column.
    QFont sized = font;
    int pixels = most;
    for (; pixels > 8; --pixels) {
        sized.setPixelSize(pixels);
        if (QFontMetrics(sized).horizontalAdvance(text) <= width)
            break;
    }
    return pixels;
}

} // namespace

BoardCodes::BoardCodes(const QString& pageAddress, RunTokens tokens, QWidget* parent)
    : QWidget(parent), tokens_(std::move(tokens)), pageAddress_(pageAddress),
      page_(new CodeBox(this)), run_(new CodeBox(this)) {
    page_->setCode(pageAddress_, pageAddress_);
    run_->hide();
    // Gives both codes a size from the default height before any caller has set one.
    scale(boardHeight_);
}

void BoardCodes::showRun(const std::string& runId, const QWidget* band) {
    // Kept for place, which runs again on every resize; storing a null band also makes place leave
    // the run's code alone.
    band_ = band;
    if (runId.empty() || !band) {
        run_->hide();
        return;
    }
    run_->setCode(pageAddress_ + "run/" + tokens_.token(runId), tr("Keep your result"));
    run_->show();
    resize();
}

void BoardCodes::scale(int boardHeight) {
    boardHeight_ = std::max(1, boardHeight);
    resize();
}

void BoardCodes::resize() {
    // Whole pixels per module: at height 1080 the code may take 302 pixels, so 33 modules get 9
    // each. The floor is 2, and a code without modules is counted as one to avoid dividing by
    // zero.
    const int pageModule = std::max(2, static_cast<int>(boardHeight_ * PageCodeOfHeight) /
                                           std::max(1, page_->modules()));
    // The run's code stays the smaller, whatever its address's length.
    const int runModule =
        run_->modules() == 0
            ? 1
            : std::clamp(static_cast<int>(boardHeight_ * RunCodeOfHeight) / run_->modules(), 1,
                         std::max(1, page_->side() / std::max(1, run_->modules()) - 1));
    // Sizing takes two passes: the codes are scaled first with no caption height, because the
    // column's width comes from their sides and the caption heights in turn depend on that width.
    page_->setScale(pageModule, 0);
    run_->setScale(runModule, 0);
    const int width = std::max(page_->side(), run_->side()) + pageModule * 2;
    // The text as large as fits beneath the code, at most a line's third.
    const int most = std::max(10, boardHeight_ / 45);
    page_->setScale(pageModule, fittingPixels(font(), page_->caption(), width, most));
    run_->setScale(runModule, fittingPixels(font(), run_->caption(), width, most));
    setFixedWidth(width);
    // Setting a width equal to the present one brings no resize event, so the codes are placed
    // here directly.
    place();
}

void BoardCodes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void BoardCodes::place() {
    page_->setGeometry(0, 0, width(), page_->sizeHint().height());
    // isVisibleTo asks whether the code would show once this column does, so the placing also
    // works before the window is on screen.
    if (!band_ || !run_->isVisibleTo(this))
        return;
    const int height = run_->sizeHint().height();
    const QWidget* board = window();
    // The band is not a child of this column, so its middle is mapped up to the shared window and
    // down again.
    const int bandMiddle = mapFrom(board, band_->mapTo(board, QPoint(0, band_->height() / 2))).y();
    const int lowest = std::max(0, this->height() - height);
    // Here highest is the smallest y allowed: just below the page's code plus an eighth of its
    // side. Capping it at lowest keeps the bounds in order, as std::clamp requires; in a short
    // column the run's code then sits at the bottom.
    const int highest = std::min(lowest, page_->geometry().bottom() + 1 + page_->side() / 8);
    // Centres the code itself on the band, without its caption: a band middle of 700 and a side of
    // 200 ask for a top of 600.
    const int top = std::clamp(bandMiddle - run_->side() / 2, highest, lowest);
    run_->setGeometry(0, top, width(), height);
}

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardWindow.h"

#include "scoreboard/BoardCodes.h"
#include "scoreboard/BoardColours.h"
#include "scoreboard/BoardLine.h"
#include "scoreboard/DrivingBand.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace stiromat::scoreboard {

namespace {

// The window's height in lines: the title counts two, the line that says
// how many more share the last place and the latest run's line one each,
// the status half.
constexpr double ExtraLines = 4.5;
// A line's text against the line's height.
constexpr double TextOfLine = 0.66;
// The window's width for the scores and for the band of who is driving,
// while it shows: the scores keep room for a long name at their height.
constexpr int ScoresWidth = 7;
constexpr int BandWidth = 3;

} // namespace

BoardWindow::BoardWindow(std::size_t top, QWidget* parent)
    : QWidget(parent), title_(new QLabel(tr("Top scores"), this)),
      empty_(new QLabel(tr("No scores yet"), this)), shared_(new QLabel(this)),
      latest_(new BoardLine(this)), status_(new QLabel(this)), driving_(new DrivingBand(this)) {
    setWindowTitle(tr(Title));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Colours::Background);
    colours.setColor(QPalette::WindowText, Colours::Text);
    setPalette(colours);
    for (QLabel* label : {title_, empty_, shared_, status_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    QPalette dim = colours;
    dim.setColor(QPalette::WindowText, Colours::Dim);
    empty_->setPalette(dim);
    shared_->setPalette(dim);
    // However long its words in a language, it never widens the board.
    shared_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_->setPalette(dim);

    // The lines, at their right the codes when there are any, and then
    // who is driving while anybody does.
    auto* columns = new QHBoxLayout(this);
    columns->setSpacing(0);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(0);
    columns->addLayout(layout, ScoresWidth);
    columns->addWidget(driving_, BandWidth);
    layout->addWidget(title_, 2);
    layout->addWidget(empty_, 1);
    for (std::size_t i = 0; i < top; ++i) {
        lines_.push_back(new BoardLine(this));
        layout->addWidget(lines_.back(), 1);
    }
    // Between the best and the latest run; it keeps its room while empty.
    layout->addWidget(shared_, 1);
    layout->addWidget(latest_, 1);
    layout->addStretch(0);
    layout->addWidget(status_);
    status_->hide();
    resize(960, 720);
    showBoard({});
}

void BoardWindow::showBoard(const BoardView& view) {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        lines_[i]->setRow(i < view.top.size() ? std::optional(view.top[i]) : std::nullopt);
    empty_->setVisible(view.top.empty());
    // The first line gives way to the word that there is nothing yet.
    if (!lines_.empty())
        lines_.front()->setVisible(!view.top.empty());
    // Its line keeps its room while empty, so that the best stay put.
    latest_->setRow(view.latestBelowTop() ? view.latest : std::nullopt);
    shared_->setText(view.sharedText());
    driving_->setRows(view.driving);
    band_ = nullptr;
    if (view.latest)
        for (BoardLine* line : lines_)
            if (line->highlighted())
                band_ = line;
    if (latest_->highlighted())
        band_ = latest_;
    bandRun_ = band_ ? view.latestRunId : std::string();
    if (codes_)
        codes_->showRun(bandRun_, band_);
}

void BoardWindow::setTitle(const QString& title) {
    title_->setText(title.isEmpty() ? tr("Top scores") : title);
}

void BoardWindow::showCodes(const QString& pageAddress, RunTokens tokens) {
    delete codes_;
    codes_ = new BoardCodes(pageAddress, std::move(tokens), this);
    // Beside the lines, so that the run's code stands by its band.
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, codes_);
    codes_->scale(height());
    codes_->showRun(bandRun_, band_);
}

void BoardWindow::setStatus(const QString& status) {
    status_->setText(status);
    status_->setVisible(!status.isEmpty());
}

void BoardWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scale();
}

void BoardWindow::scale() {
    const double lineHeight = height() / (static_cast<double>(lines_.size()) + ExtraLines);
    const int text = std::max(12, static_cast<int>(lineHeight * TextOfLine));
    for (BoardLine* line : lines_)
        line->setTextHeight(text);
    latest_->setTextHeight(text);
    driving_->setTextHeight(text);
    QFont font = title_->font();
    font.setBold(true);
    font.setPixelSize(std::max(14, static_cast<int>(text * 1.3)));
    title_->setFont(font);
    font.setBold(false);
    font.setPixelSize(text);
    empty_->setFont(font);
    font.setPixelSize(std::max(12, text * 3 / 4));
    shared_->setFont(font);
    font.setPixelSize(std::max(10, text / 3));
    status_->setFont(font);
    if (codes_)
        codes_->scale(height());
}

void BoardWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11)
        setWindowState(windowState() ^ Qt::WindowFullScreen);
    else if (event->key() == Qt::Key_Escape && isFullScreen())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    else
        QWidget::keyPressEvent(event);
}

void BoardWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The pointer would stand in the audience's view.
    if (event->type() == QEvent::WindowStateChange)
        setCursor(isFullScreen() ? Qt::BlankCursor : Qt::ArrowCursor);
}

} // namespace stiromat::scoreboard

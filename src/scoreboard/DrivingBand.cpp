// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/DrivingBand.h"

#include "scoreboard/BoardColours.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace stiromat::scoreboard {

namespace {

// The band's texts against a board line's: the name, the figures under it
// and the heading.
constexpr double NameOfBoardText = 0.7;
constexpr double FiguresOfBoardText = 0.5;
constexpr double HeadingOfBoardText = 0.6;
// A shade apart from the scores, as on the page, so that nobody takes a run
// going on for a score.
const QColor BandBackground{0x1b, 0x23, 0x2e};

QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // A name is what a player typed: text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Long words are cut or wrapped to the band; they never widen it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QFont fontOf(const QWidget* widget, double pixels, bool bold) {
    QFont font = widget->font();
    // Fractions are dropped: a board text of 49 pixels gives names of 34, figures of 24 and a
    // heading of 29. The floor of 8 keeps the size above zero, which setPixelSize demands.
    font.setPixelSize(std::max(8, static_cast<int>(pixels)));
    font.setBold(bold);
    return font;
}

} // namespace

DrivingLine::DrivingLine(QWidget* parent)
    : QWidget(parent), name_(plainLabel(this)), figures_(plainLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(name_);
    layout->addWidget(figures_);
}

void DrivingLine::setRow(const DrivingRow& row) {
    fullName_ = QString::fromStdString(row.name);
    figures_->setText(QString::fromStdString(row.station) + QStringLiteral(" · ") +
                      row.figuresText());
    QPalette colours = palette();
    // The name is bright while the run goes on and dims once it has finished or stopped; the
    // figures are dim throughout.
    colours.setColor(QPalette::WindowText,
                     row.state == DrivingRow::State::Driving ? Colours::Text : Colours::Dim);
    name_->setPalette(colours);
    colours.setColor(QPalette::WindowText, Colours::Dim);
    figures_->setPalette(colours);
    fitName();
}

void DrivingLine::setTextHeight(int pixels) {
    name_->setFont(fontOf(this, pixels * NameOfBoardText, true));
    figures_->setFont(fontOf(this, pixels * FiguresOfBoardText, false));
    fitName();
}

void DrivingLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitName();
}

// Works from the whole name, so a wider band shows again what a narrow one cut.
void DrivingLine::fitName() {
    const QFontMetrics metrics(name_->font());
    name_->setText(metrics.elidedText(fullName_, Qt::ElideRight, name_->width()));
}

DrivingBand::DrivingBand(QWidget* parent)
    : QWidget(parent), heading_(plainLabel(this)), more_(plainLabel(this)) {
    heading_->setText(tr("Now driving"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, BandBackground);
    colours.setColor(QPalette::WindowText, Colours::Highlight);
    setPalette(colours);
    colours.setColor(QPalette::WindowText, Colours::Dim);
    more_->setPalette(colours);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addStretch(1);
    layout->addWidget(more_);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Both calls end in lay, which reads the layout, so they come only after it is set up. The
    // second also hides the band until there are rows.
    setTextHeight(text_);
    setRows({});
}

void DrivingBand::setRows(const std::vector<DrivingRow>& rows) {
    // Kept whole, also the rows that find no room, because lay chooses anew from them when the
    // height or the text changes.
    rows_ = rows;
    setVisible(!rows_.empty());
    lay();
}

void DrivingBand::setTextHeight(int boardText) {
    text_ = boardText;
    heading_->setFont(fontOf(this, boardText * HeadingOfBoardText, true));
    more_->setFont(fontOf(this, boardText * FiguresOfBoardText, false));
    layout()->setContentsMargins(boardText / 3, boardText / 4, boardText / 3, boardText / 4);
    layout()->setSpacing(boardText / 4);
    for (DrivingLine* line : lines_)
        line->setTextHeight(boardText);
    // Another text height changes how many lines fit.
    lay();
}

std::vector<DrivingLine*> DrivingBand::lines() const {
    std::vector<DrivingLine*> shown;
    // isHidden asks whether the line itself was hidden, not whether it is on screen, so the answer
    // also holds before the window is shown.
    for (DrivingLine* line : lines_)
        if (!line->isHidden())
            shown.push_back(line);
    return shown;
}

void DrivingBand::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay();
}

// Shows as many rows as fit and counts the rest. Lines are made when first needed and afterwards
// only hidden, so a band that shrinks and grows uses the same ones again.
void DrivingBand::lay() {
    // Room for as many lines as the band's height takes below its heading,
    // with a line kept for the word about the rest.
    const int spacing = layout()->spacing();
    const int figures = QFontMetrics(fontOf(this, text_ * FiguresOfBoardText, false)).height();
    // What one line takes: name, figures and the gap to the next, for instance 40 + 28 + 12 = 80
    // pixels.
    const int entry =
        QFontMetrics(fontOf(this, text_ * NameOfBoardText, true)).height() + figures + spacing;
    const QMargins margins = layout()->contentsMargins();
    // The height of the word about the rest is taken off even when it is not shown, so the number
    // of lines does not hang on whether it is.
    const int room = height() - margins.top() - margins.bottom() -
                     QFontMetrics(heading_->font()).height() - figures - 2 * spacing;
    // With 330 pixels of room and 80 a line, 4 fit. At least one is shown however low the band is;
    // this also keeps a negative room from becoming a huge unsigned number.
    const auto fit = static_cast<std::size_t>(std::max(1, room / entry));
    const std::size_t shown = std::min(rows_.size(), fit);
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (lines_.size() < shown) {
        auto* line = new DrivingLine(this);
        // setTextHeight reaches only lines that exist, so a new one is given the current height
        // here.
        line->setTextHeight(text_);
        // Below the heading and the lines before it.
        column->insertWidget(static_cast<int>(lines_.size()) + 1, line);
        lines_.push_back(line);
    }
    // Goes over all lines made so far, to hide those left from a fuller band; rows are read only
    // below shown, which never exceeds their number.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setVisible(i < shown);
        if (i < shown)
            lines_[i]->setRow(rows_[i]);
    }
    // Cannot go below zero, as shown is at most the number of rows: 6 rows with 4 shown leave 2.
    const std::size_t rest = rows_.size() - shown;
    more_->setText(rest == 0 ? QString() : tr("%1 more driving").arg(rest));
    more_->setVisible(rest > 0);
}

} // namespace stiromat::scoreboard

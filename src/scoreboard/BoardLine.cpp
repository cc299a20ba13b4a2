// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardLine.h"

#include "scoreboard/BoardColours.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace stiromat::scoreboard {

namespace {

// Shows one row of the board in three labels, of which only the name stretches. The whole name is
// kept apart from the label, which holds just what fits. Whatever changes the row, the text height
// or the width therefore ends in fitName, which cuts the name anew.
QLabel* plainLabel(QWidget* parent, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    // A name is what a player typed: text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

BoardLine::BoardLine(QWidget* parent)
    : QWidget(parent), rank_(plainLabel(this, Qt::AlignRight)),
      name_(plainLabel(this, Qt::AlignLeft)), score_(plainLabel(this, Qt::AlignRight)) {
    setAutoFillBackground(true);
    // A long name is cut to the room there is; it never widens the line.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(rank_);
    layout->addWidget(name_, 1);
    layout->addWidget(score_);
    // Starts as an empty line in the plain colours.
    setRow(std::nullopt);
}

void BoardLine::setRow(const std::optional<BoardRow>& row) {
    rank_->setText(row ? QString::number(row->rank) : QString());
    fullName_ = row ? QString::fromStdString(row->name) : QString();
    score_->setText(row ? QString::number(row->score) : QString());
    // An empty line is never highlighted, so reusing a line without a row also takes its bright
    // band away.
    highlighted_ = row && row->latest;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, highlighted_ ? Colours::Highlight : Colours::Background);
    colours.setColor(QPalette::WindowText, highlighted_ ? Colours::HighlightText : Colours::Text);
    setPalette(colours);
    fitName();
}

void BoardLine::setTextHeight(int pixels) {
    QFont font = this->font();
    font.setPixelSize(pixels);
    font.setBold(true);
    rank_->setFont(font);
    name_->setFont(font);
    score_->setFont(font);
    const QFontMetrics metrics(font);
    // Room for "100." and for "-1000", whatever the digits' widths.
    rank_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0000")));
    score_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("-00000")));
    layout()->setContentsMargins(pixels / 4, 0, pixels / 2, 0);
    layout()->setSpacing(pixels / 2);
    fitName();
}

void BoardLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitName();
}

// Cuts from the whole name, not from the label's text, so that a line that grows wider gets back
// the letters it lost.
void BoardLine::fitName() {
    const QFontMetrics metrics(name_->font());
    name_->setText(metrics.elidedText(fullName_, Qt::ElideRight, name_->width()));
}

} // namespace stiromat::scoreboard

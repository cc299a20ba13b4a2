// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/CodeBox.h"

#include "scoreboard/BoardColours.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace stiromat::scoreboard {

// Draws a QR code and a caption beneath it, working in whole modules and scaling them to pixels
// only at the end. setCode and setScale store what to draw, then ask the layout for new room and
// for a repaint. The same side and captionHeight serve the size hint and the painting, so the two
// agree.
CodeBox::CodeBox(QWidget* parent) : QWidget(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Colours::Dim);
    setPalette(colours);
}

void CodeBox::setCode(const QString& text, const QString& caption) {
    // Encoding is done again only for a new text; a change of caption keeps the code.
    if (text != text_) {
        code_.emplace(text);
        text_ = text;
    }
    caption_ = caption;
    updateGeometry();
    update();
}

void CodeBox::setScale(int modulePixels, int captionPixels) {
    // At least one pixel, so that a tiny window still gives the code a size.
    modulePixels_ = std::max(1, modulePixels);
    QFont font = this->font();
    font.setPixelSize(std::max(8, captionPixels));
    setFont(font);
    updateGeometry();
    update();
}

int CodeBox::modules() const {
    return code_ ? code_->size() + 2 * QrCode::QuietZone : 0;
}

int CodeBox::side() const {
    return modules() * modulePixels_;
}

int CodeBox::captionHeight() const {
    // A quarter more than the font's height leaves air around the text: 20 pixels become 25.
    return caption_.isEmpty() ? 0 : QFontMetrics(font()).height() * 5 / 4;
}

QSize CodeBox::sizeHint() const {
    const int captionWidth = QFontMetrics(font()).horizontalAdvance(caption_);
    return {std::max(side(), captionWidth), side() + captionHeight()};
}

void CodeBox::paintEvent(QPaintEvent*) {
    if (!code_)
        return;
    QPainter painter(this);
    // Centred on whole pixels: no module may fall between two.
    const int left = (width() - side()) / 2;
    painter.fillRect(left, 0, side(), side(), Qt::white);
    // The first module starts after the quiet zone, at the left and at the top alike.
    const int origin = QrCode::QuietZone * modulePixels_;
    // Only dark modules are painted; the light ones are the white square showing through.
    for (int y = 0; y < code_->size(); ++y)
        for (int x = 0; x < code_->size(); ++x)
            if (code_->dark(x, y))
                painter.fillRect(left + origin + x * modulePixels_, origin + y * modulePixels_,
                                 modulePixels_, modulePixels_, Qt::black);
    if (caption_.isEmpty())
        return;
    const QFontMetrics metrics(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, side(), width(), captionHeight()), Qt::AlignCenter,
                     metrics.elidedText(caption_, Qt::ElideRight, width()));
}

} // namespace stiromat::scoreboard

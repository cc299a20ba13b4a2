// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/QrCode.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace stiromat::scoreboard {

// One QR code on the board with a line of text beneath it: dark modules on
// a light square with the quiet zone every reader needs, each module a
// block of whole pixels, so that a camera across the hall reads it as
// sharp as the screen draws it; the text plain, in the board's light on
// dark, cut short with "…" where it would be wider than the box. Its size
// and place are the caller's.
class CodeBox : public QWidget {
public:
    explicit CodeBox(QWidget* parent = nullptr);

    // The text the code says and the line beneath it. Throws
    // std::runtime_error when the text cannot be a code.
    void setCode(const QString& text, const QString& caption);
    // Pixels a module, and the text's height in pixels.
    void setScale(int modulePixels, int captionPixels);

    const QString& text() const { return text_; }
    const QString& caption() const { return caption_; }
    // The light square's side in modules, quiet zone included.
    int modules() const;
    // The light square's side in pixels.
    int side() const;
    // The room it wants: the square, and the line beneath as wide as its
    // text.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int captionHeight() const;

    std::optional<QrCode> code_;
    QString text_;
    QString caption_;
    int modulePixels_ = 4;
};

} // namespace stiromat::scoreboard

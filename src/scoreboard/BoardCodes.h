// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/RunTokens.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

namespace stiromat::scoreboard {

class CodeBox;

// The board's codes for phones, in a column at its right: at the top the
// page's address as a code, written beneath it; and while the latest run
// stands on its amber band, a smaller code of that run's own page beside
// the band, as near its height as the page's code leaves room. On
// 1920×1080 the page's code is about 300 pixels square, nine a module
// (about 12 mm on a picture 2.5 m wide, read by a phone from about three
// metres), the run's about 200; the column takes a sixth of the width.
// The board's lines and where the band is are the window's.
class BoardCodes : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(BoardCodes)

public:
    BoardCodes(const QString& pageAddress, RunTokens tokens, QWidget* parent = nullptr);

    // The latest run's code beside its band; an empty run id or no band
    // hides it.
    void showRun(const std::string& runId, const QWidget* band);
    // Sizes for a board of this height.
    void scale(int boardHeight);

    CodeBox* page() const { return page_; }
    CodeBox* run() const { return run_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resize();
    void place();

    RunTokens tokens_;
    QString pageAddress_;
    CodeBox* page_;
    CodeBox* run_;
    QPointer<const QWidget> band_;
    int boardHeight_ = 720;
};

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
// The board window, drawn offscreen: names as text however they look,
// cut short rather than widening the board, the latest run on its band in
// its place or on a line of its own, the runs that share the last place
// without a line counted under the best, and text that scales with the
// screen.

#include "scoreboard/BoardWindow.h"
#include "scoreboard/BoardLine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

namespace stiromat::scoreboard {
namespace {

BoardView boardOf(int rows) {
    BoardView view;
    for (int i = 0; i < rows; ++i)
        view.top.push_back({i + 1, "Player " + std::to_string(i + 1), 900 - i, false});
    view.runs = static_cast<std::size_t>(rows);
    return view;
}

class BoardWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_.resize(1920, 1080);
        window_.show();
        QApplication::processEvents();
    }
    BoardWindow window_{10};
};

TEST_F(BoardWindowTest, ShowsAMarkupNameAsItsCharacters) {
    const std::string markup = "<b>Bold</b> <img src=x onerror=alert(1)>";
    BoardView view = boardOf(2);
    view.top[1].name = markup;
    window_.showBoard(view);
    QApplication::processEvents();
    const QLabel* name = window_.lines()[1]->name();
    EXPECT_EQ(name->text().toStdString(), markup);
    // Drawn as markup it would be a short bold word and a broken image.
    EXPECT_GE(name->sizeHint().width(),
              QFontMetrics(name->font()).horizontalAdvance(QString::fromStdString(markup)));
}

TEST_F(BoardWindowTest, CutsALongNameShortInsteadOfWideningTheBoard) {
    BoardView view = boardOf(1);
    view.top[0].name = std::string(300, 'W');
    window_.showBoard(view);
    QApplication::processEvents();
    const BoardLine* line = window_.lines()[0];
    EXPECT_TRUE(line->name()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(line->score()->geometry().right(), line->width());
    EXPECT_EQ(line->score()->text(), "900");
    EXPECT_EQ(window_.width(), 1920);
}

TEST_F(BoardWindowTest, HighlightsTheLatestRunInItsPlaceOrBelowTheBest) {
    BoardView view = boardOf(10);
    view.top[3].latest = true;
    view.latest = view.top[3];
    window_.showBoard(view);
    EXPECT_TRUE(window_.lines()[3]->highlighted());
    EXPECT_FALSE(window_.lines()[2]->highlighted());
    EXPECT_TRUE(window_.latestLine()->name()->text().isEmpty());

    view = boardOf(10);
    view.latest = BoardRow{57, "Late", 400, true};
    window_.showBoard(view);
    EXPECT_FALSE(window_.lines()[3]->highlighted());
    EXPECT_TRUE(window_.latestLine()->highlighted());
    EXPECT_EQ(window_.latestLine()->rank()->text(), "57");
    EXPECT_EQ(window_.latestLine()->name()->text(), "Late");
    // Below every line of the best.
    EXPECT_GT(window_.latestLine()->y(), window_.lines().back()->y());

    window_.showBoard(boardOf(10));
    EXPECT_FALSE(window_.latestLine()->highlighted());
    EXPECT_TRUE(window_.latestLine()->name()->text().isEmpty());
}

TEST_F(BoardWindowTest, SaysUnderTheBestHowManyMoreShareTheLastPlace) {
    BoardView view = boardOf(10);
    view.shared = SharedPlace{10, 40};
    view.latest = BoardRow{10, "Late", 891, true};
    window_.showBoard(view);
    QApplication::processEvents();
    EXPECT_EQ(window_.shared()->text(), "40 more share place 10");
    // Between the best and the latest run, in the window, whose lines keep
    // their size.
    EXPECT_GT(window_.shared()->y(), window_.lines().back()->geometry().bottom());
    EXPECT_LT(window_.shared()->geometry().bottom(), window_.latestLine()->y());
    EXPECT_EQ(window_.latestLine()->name()->text(), "Late");
    EXPECT_EQ(window_.width(), 1920);
    const QFontMetrics metrics(window_.lines()[0]->name()->font());
    EXPECT_GE(metrics.capHeight(), 36);

    window_.showBoard(boardOf(10));
    EXPECT_TRUE(window_.shared()->text().isEmpty());
}

TEST_F(BoardWindowTest, TextStandsHighEnoughToReadAcrossAHall) {
    window_.showBoard(boardOf(10));
    QApplication::processEvents();
    // Capitals of 36 pixels and more on 1080 lines: 4 cm and more on a
    // picture 2.5 m wide.
    const QFontMetrics metrics(window_.lines()[0]->name()->font());
    EXPECT_GE(metrics.capHeight(), 36);
    // And every line, with the latest run's, within the window.
    EXPECT_LE(window_.latestLine()->geometry().bottom(), window_.height());
    for (const BoardLine* line : window_.lines())
        EXPECT_GE(line->height(), metrics.height());
}

TEST_F(BoardWindowTest, SaysWhenThereIsNothingYetAndWhatKeepsTheRecord) {
    window_.showBoard({});
    EXPECT_FALSE(window_.lines()[0]->isVisible());
    window_.setStatus("The event record cannot be read: there is no such file");
    EXPECT_TRUE(window_.status()->isVisible());
    window_.setStatus({});
    EXPECT_FALSE(window_.status()->isVisible());
    window_.showBoard(boardOf(1));
    EXPECT_TRUE(window_.lines()[0]->isVisible());
}

} // namespace
} // namespace stiromat::scoreboard

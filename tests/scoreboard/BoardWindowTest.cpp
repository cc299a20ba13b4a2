// SPDX-License-Identifier: GPL-3.0-or-later
// The board window, drawn offscreen: names as text however they look,
// cut short rather than widening the board, the latest run on its band in
// its place or on a line of its own, the runs that share the last place
// without a line counted under the best, text that scales with the
// screen, and beside the scores the band of who is driving, which leaves
// their text as it was.

#include "scoreboard/BoardWindow.h"
#include "scoreboard/BoardLine.h"
#include "scoreboard/DrivingBand.h"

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

std::vector<DrivingRow> drivingAt(int stations) {
    std::vector<DrivingRow> rows;
    for (int i = 0; i < stations; ++i)
        rows.push_back({"hall-" + std::to_string(i + 1), "Driver " + std::to_string(i + 1), 40 + i,
                        10 * i, DrivingRow::State::Driving});
    return rows;
}

TEST_F(BoardWindowTest, ShowsWhoIsDrivingBesideTheScoresWhichKeepTheirText) {
    BoardView view = boardOf(10);
    window_.showBoard(view);
    QApplication::processEvents();
    const DrivingBand* band = window_.drivingBand();
    EXPECT_FALSE(band->isVisible());
    const int textAlone = window_.lines()[0]->name()->font().pixelSize();
    const QRect lineAlone = window_.lines()[9]->geometry();

    view.driving = drivingAt(3);
    view.driving[1].name = "<b>Bold</b> <img src=x>";
    view.driving[2].state = DrivingRow::State::Finished;
    window_.showBoard(view);
    QApplication::processEvents();
    ASSERT_TRUE(band->isVisible());
    EXPECT_EQ(band->heading()->text(), "Now driving");
    const std::vector<DrivingLine*> lines = band->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->name()->text(), "Driver 1");
    EXPECT_EQ(lines[0]->figures()->text(), "hall-1 · 40 s · 0 points");
    EXPECT_EQ(lines[1]->name()->text(), "<b>Bold</b> <img src=x>");
    EXPECT_EQ(lines[1]->name()->textFormat(), Qt::PlainText);
    EXPECT_EQ(lines[2]->figures()->text(), "hall-3 · 42 s · 20 points · finished");

    // Beside the scores, whose text stands as high as before and whose
    // lines keep their height and most of their width.
    EXPECT_EQ(window_.lines()[0]->name()->font().pixelSize(), textAlone);
    EXPECT_EQ(window_.lines()[9]->height(), lineAlone.height());
    EXPECT_GE(window_.lines()[9]->width(), lineAlone.width() * 2 / 3);
    EXPECT_GE(band->x(), window_.lines()[9]->geometry().right());
    EXPECT_LE(band->geometry().right(), window_.width());
    EXPECT_GE(QFontMetrics(lines[0]->name()->font()).capHeight(), 24);
    EXPECT_EQ(window_.width(), 1920);

    window_.showBoard(boardOf(10));
    QApplication::processEvents();
    EXPECT_FALSE(band->isVisible());
    EXPECT_EQ(window_.lines()[9]->geometry(), lineAlone);
}

TEST_F(BoardWindowTest, CountsTheRunsGoingOnThatTheBandHasNoRoomFor) {
    BoardView view = boardOf(10);
    view.driving = drivingAt(50);
    view.driving[0].name = std::string(60, 'W');
    window_.showBoard(view);
    QApplication::processEvents();
    const DrivingBand* band = window_.drivingBand();
    const std::vector<DrivingLine*> lines = band->lines();
    ASSERT_GE(lines.size(), 6u);
    ASSERT_LT(lines.size(), 50u);
    EXPECT_EQ(band->more()->text(),
              QString("%1 more driving").arg(50 - static_cast<int>(lines.size())));
    EXPECT_TRUE(lines[0]->name()->text().endsWith(QChar(0x2026)));
    for (const DrivingLine* line : lines)
        EXPECT_LE(line->geometry().bottom(), band->more()->y())
            << line->name()->text().toStdString();
    EXPECT_LE(band->more()->geometry().bottom(), band->height());
    EXPECT_EQ(window_.width(), 1920);
}

} // namespace
} // namespace stiromat::scoreboard

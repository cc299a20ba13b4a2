// SPDX-License-Identifier: GPL-3.0-or-later
// The board window, drawn offscreen: names as text however they look,
// cut short rather than widening the board, the latest run on its band in
// its place or on a line of its own, the runs that share the last place
// without a line counted under the best, text that scales with the
// screen, the event's name above the scores, the codes for phones read
// back by an independent reader, and at the right the band of who is
// driving, which leaves the scores' text as it was.

#include "scoreboard/BoardWindow.h"
#include "CodeReader.h"
#include "scoreboard/BoardCodes.h"
#include "scoreboard/BoardLine.h"
#include "scoreboard/CodeBox.h"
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

TEST_F(BoardWindowTest, PutsTheEventsNameAboveTheScores) {
    EXPECT_EQ(window_.title()->text(), "Top scores");
    window_.setTitle("Open dag <b>De Wielen</b>");
    EXPECT_EQ(window_.title()->text(), "Open dag <b>De Wielen</b>");
    EXPECT_EQ(window_.title()->textFormat(), Qt::PlainText);
    window_.setTitle({});
    EXPECT_EQ(window_.title()->text(), "Top scores");
}

const QString Page = "http://192.168.1.23:8080/";
const QByteArray Key(32, 'k');

// A rectangle of a widget in the window's coordinates.
QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

class BoardWithCodes : public BoardWindowTest {
protected:
    void SetUp() override {
        BoardWindowTest::SetUp();
        window_.showCodes(Page, RunTokens(Key));
        QApplication::processEvents();
    }
    // The board with the latest run on its band, at place `rank` (0 for
    // below the best).
    BoardView latestAt(int rank) {
        BoardView view = boardOf(10);
        BoardRow latest{rank > 0 ? rank : 31, "Nieuw", 500, true};
        if (rank > 0)
            view.top[rank - 1] = latest;
        view.latest = latest;
        view.latestRunId = "8d3c1a7e-0b6f-4c1e-9a51-3f2d7e5c9b10";
        return view;
    }
    QString runPage() const {
        return Page + "run/" + RunTokens(Key).token("8d3c1a7e-0b6f-4c1e-9a51-3f2d7e5c9b10");
    }
};

TEST_F(BoardWithCodes, ShowsThePagesAddressAsACodeAReaderReadsAndWritesItBeneath) {
    window_.showBoard(boardOf(10));
    QApplication::processEvents();
    EXPECT_EQ(test::readCodes(window_.grab().toImage()), QStringList{Page});
    const CodeBox* code = window_.codes()->page();
    EXPECT_EQ(code->caption(), Page);
    // Large enough for a phone across a hall, each module whole pixels.
    EXPECT_GE(code->side(), 250);
    EXPECT_LE(code->side(), 1080 / 3);
    EXPECT_EQ(code->side() % code->modules(), 0);
    // Beside the scores, never over them, which stay as large as before.
    const QRect codes = inWindow(window_.codes());
    EXPECT_LE(codes.width(), 1920 / 5);
    for (const BoardLine* line : window_.lines()) {
        EXPECT_LE(inWindow(line->score()).right(), codes.left());
        EXPECT_EQ(line->score()->text().isEmpty(), false);
    }
    EXPECT_GE(QFontMetrics(window_.lines()[0]->name()->font()).capHeight(), 36);
    EXPECT_TRUE(window_.codes()->run()->isHidden());
}

TEST_F(BoardWithCodes, ShowsTheLatestRunsOwnPageAsASmallerCodeBesideItsBand) {
    for (const int rank : {4, 10, 0}) {
        const BoardView view = latestAt(rank);
        window_.showBoard(view);
        QApplication::processEvents();
        EXPECT_EQ(test::readCodes(window_.grab().toImage()), (QStringList{Page, runPage()}))
            << rank;
        const CodeBox* run = window_.codes()->run();
        EXPECT_LT(run->side(), window_.codes()->page()->side());
        EXPECT_GE(run->side(), 150);
        // Beside the band, at its height as far as the page's code lets it.
        const BoardLine* band = rank > 0 ? window_.lines()[rank - 1] : window_.latestLine();
        ASSERT_TRUE(band->highlighted());
        const QRect code = inWindow(run);
        EXPECT_LT(code.top(), inWindow(band).bottom()) << rank;
        EXPECT_GT(code.top() + run->side(), inWindow(band).top()) << rank;
        EXPECT_GT(code.top(), inWindow(window_.codes()->page()).bottom());
        EXPECT_LE(code.bottom(), window_.height());
    }
    // Gone with the band.
    window_.showBoard(boardOf(10));
    QApplication::processEvents();
    EXPECT_EQ(test::readCodes(window_.grab().toImage()), QStringList{Page});
}

TEST_F(BoardWithCodes, KeepsTheCodesBesideTheScoresWithWhoIsDrivingAtTheRight) {
    BoardView view = latestAt(4);
    view.driving = drivingAt(3);
    window_.showBoard(view);
    QApplication::processEvents();
    ASSERT_TRUE(window_.drivingBand()->isVisible());
    EXPECT_EQ(test::readCodes(window_.grab().toImage()), (QStringList{Page, runPage()}));
    const QRect codes = inWindow(window_.codes());
    for (const BoardLine* line : window_.lines())
        EXPECT_LE(inWindow(line->score()).right(), codes.left());
    EXPECT_GE(inWindow(window_.drivingBand()).left(), codes.right());
    EXPECT_LE(inWindow(window_.drivingBand()).right(), window_.width());
    // The run's code by its band still, the scores as large as before.
    const QRect code = inWindow(window_.codes()->run());
    EXPECT_LT(code.top(), inWindow(window_.lines()[3]).bottom());
    EXPECT_GT(code.bottom(), inWindow(window_.lines()[3]).top());
    EXPECT_GE(QFontMetrics(window_.lines()[0]->name()->font()).capHeight(), 36);
    EXPECT_EQ(window_.width(), 1920);
}

TEST_F(BoardWindowTest, ShowsNoCodeUnlessAsked) {
    window_.showBoard(boardOf(10));
    QApplication::processEvents();
    EXPECT_EQ(window_.codes(), nullptr);
    EXPECT_EQ(test::readCodes(window_.grab().toImage()), QStringList());
}

} // namespace
} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's window and its page in the system's language, every text
// on them one of the catalogue's in it. Run once under a Dutch and once
// under an English locale.
#include "Fetch.h"
#include "SampleRuns.h"
#include "scoreboard/BoardCodes.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/BoardView.h"
#include "scoreboard/BoardWindow.h"
#include "scoreboard/CodeBox.h"
#include "scoreboard/LiveBoard.h"
#include "scoreboard/RunPages.h"
#include "scoreboard/WebBoard.h"
#include "support/ShownLanguage.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace stiromat::scoreboard {
namespace {

// Each test takes the system's language, fills a window or page with sample data and checks its
// words against that language. Names in the samples are digits, so that no player's name counts as
// a word of either language.
class BoardLanguageTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a run whose locale did not take
    // effect fails at once instead of checking the wrong language.
    void SetUp() override { ASSERT_EQ(spoken, stiromat::test::languageOfThisRun()); }

    // Must stay declared before shown, which is built from it; members are initialised in the
    // order of their declaration.
    language::Language spoken = stiromat::test::speakTheSystemsLanguage();
    stiromat::test::ShownLanguage shown{spoken};
};

TEST_F(BoardLanguageTest, TheWindow) {
    // With an empty board the only texts are the window's own. Comparing with an empty list makes
    // a failure print the texts that do not belong.
    BoardWindow window(10);
    window.showBoard({});
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(shown.foreignTexts(window), QStringList());
}

TEST_F(BoardLanguageTest, TheWordsBesideTheLatestRunsCode) {
    BoardWindow window(10);
    window.showCodes("http://192.168.1.23:8080/", RunTokens(QByteArray(32, 'k')));
    BoardView view;
    view.top = {{1, "1234", 900, true}};
    view.latest = view.top[0];
    // The code beside the band leads to the page of this run, so the view needs the run's id as
    // well as its row.
    view.latestRunId = "8d3c1a7e-0b6f-4c1e-9a51-3f2d7e5c9b10";
    window.show();
    window.showBoard(view);
    QApplication::processEvents();
    const QString caption = window.codes()->run()->caption();
    // Checked first, since an empty caption would say nothing about the language.
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_TRUE(shown.speaks(caption)) << caption.toStdString();
}

TEST_F(BoardLanguageTest, TheRunsOwnPage) {
    LiveBoard board(10);
    const RunTokens tokens(QByteArray(32, 'k'));
    RunPages pages(board, tokens);
    event::Run run = test::sampleRun("1234", 900);
    // A fixed finish time, so that the month looked for at the end of the test is known.
    run.finished = "2024-05-18T12:03:07.250Z";
    board.take({run});
    // The token comes from the same RunTokens that the pages were given; the page is asked for by
    // that token, not by the run's id.
    const auto page = pages.page(tokens.token(run.runId));
    ASSERT_TRUE(page);
    const QString html = QString::fromUtf8(*page);
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language::codeOf(spoken))));
    // Its words: the headings of the values, the place, the way to the
    // board and the page's title; the values are the run's.
    QStringList words;
    // The first group takes headings, title and link, the second the place. Just one of them
    // matches each time and the other is empty, so joining the two gives the text found.
    static const QRegularExpression word(QStringLiteral(
        "<(?:dt|title|a href=\"/\")>([^<]*)<|id=\"place\" class=\"place\">([^<]*)<"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words
            << QTextDocumentFragment::fromHtml(match.captured(1) + match.captured(2)).toPlainText();
    }
    // Guards the pattern itself: if the markup changed and fewer texts matched, the loop below
    // would pass without having read them.
    EXPECT_EQ(words.size(), 8) << html.toStdString();
    for (const QString& text : words)
        EXPECT_TRUE(shown.speaks(text)) << text.toStdString();
    // The date is put in words too: May is "mei" in Dutch.
    EXPECT_TRUE(html.contains(spoken == language::Language::Dutch ? " mei 2024" : " May 2024"));
}

// A board whose last place more runs share than it has lines for.
BoardView sharedBoard(std::size_t more) {
    BoardView view;
    view.top = {{1, "1234", 900, false}};
    view.shared = SharedPlace{1, more};
    // The one run with a line and those without: for 3 more, 4 runs in all.
    view.runs = more + 1;
    return view;
}

TEST_F(BoardLanguageTest, TheWordThatMoreShareTheLastPlace) {
    BoardWindow window(1);
    window.show();
    // One and several, because the wording differs: "1 more shares" but "3 more share".
    for (const std::size_t more : {1u, 3u}) {
        window.showBoard(sharedBoard(more));
        QApplication::processEvents();
        ASSERT_FALSE(window.shared()->text().isEmpty());
        EXPECT_EQ(shown.foreignTexts(window), QStringList()) << more;
        // The page shows the words its board carries.
        const QString carried = QJsonDocument::fromJson(boardJson(sharedBoard(more)))
                                    .object()["shared"]
                                    .toObject()["text"]
                                    .toString();
        EXPECT_TRUE(shown.speaks(carried)) << carried.toStdString();
    }
}

TEST_F(BoardLanguageTest, ThePage) {
    WebBoard web;
    // Port 0 lets the system pick a free port, and listen returns the one it got.
    const std::uint16_t port = web.listen({QHostAddress::LocalHost, 0});
    const auto page = test::fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(page);
    const QString html = QString::fromUtf8(*page);
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language::codeOf(spoken))));
    // A "{{" left in the page would be a placeholder that was not filled in.
    EXPECT_FALSE(html.contains(QStringLiteral("{{")));
    // The texts between the tags and the one the script shows when the
    // link is lost.
    QStringList texts;
    static const QRegularExpression between(QStringLiteral(">([^<]*)<"));
    for (auto it = between.globalMatch(html); it.hasNext();)
        texts << it.next().captured(1);
    // This text stands in an attribute, where the pattern for texts between tags does not reach.
    static const QRegularExpression lost(QStringLiteral("data-lost=\"([^\"]*)\""));
    const QString lostText = lost.match(html).captured(1);
    ASSERT_FALSE(lostText.isEmpty());
    texts << lostText;
    int read = 0;
    for (const QString& text : texts) {
        const QString plain = QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
        // Much of what lies between two tags is only white space, which is neither checked nor
        // counted.
        if (plain.isEmpty())
            continue;
        ++read;
        EXPECT_TRUE(shown.speaks(plain)) << plain.toStdString();
    }
    // Keeps the test from passing on a page in which hardly any text was found.
    EXPECT_GE(read, 5);
}

} // namespace
} // namespace stiromat::scoreboard

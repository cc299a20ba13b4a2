// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's window and its page in the system's language, every text
// on them one of the catalogue's in it. Run once under a Dutch and once
// under an English locale.
#include "Fetch.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/BoardView.h"
#include "scoreboard/BoardWindow.h"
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

class BoardLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(spoken, stiromat::test::languageOfThisRun()); }

    language::Language spoken = stiromat::test::speakTheSystemsLanguage();
    stiromat::test::ShownLanguage shown{spoken};
};

TEST_F(BoardLanguageTest, TheWindow) {
    BoardWindow window(10);
    window.showBoard({});
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(shown.foreignTexts(window), QStringList());
}

// A board whose last place more runs share than it has lines for.
BoardView sharedBoard(std::size_t more) {
    BoardView view;
    view.top = {{1, "1234", 900, false}};
    view.shared = SharedPlace{1, more};
    view.runs = more + 1;
    return view;
}

TEST_F(BoardLanguageTest, TheWordThatMoreShareTheLastPlace) {
    BoardWindow window(1);
    window.show();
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
    const std::uint16_t port = web.listen({QHostAddress::LocalHost, 0});
    const auto page = test::fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(page);
    const QString html = QString::fromUtf8(*page);
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language::codeOf(spoken))));
    EXPECT_FALSE(html.contains(QStringLiteral("{{")));
    // The texts between the tags and the one the script shows when the
    // link is lost.
    QStringList texts;
    static const QRegularExpression between(QStringLiteral(">([^<]*)<"));
    for (auto it = between.globalMatch(html); it.hasNext();)
        texts << it.next().captured(1);
    static const QRegularExpression lost(QStringLiteral("data-lost=\"([^\"]*)\""));
    const QString lostText = lost.match(html).captured(1);
    ASSERT_FALSE(lostText.isEmpty());
    texts << lostText;
    int read = 0;
    for (const QString& text : texts) {
        const QString plain = QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
        if (plain.isEmpty())
            continue;
        ++read;
        EXPECT_TRUE(shown.speaks(plain)) << plain.toStdString();
    }
    EXPECT_GE(read, 5);
}

} // namespace
} // namespace stiromat::scoreboard

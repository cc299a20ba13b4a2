// SPDX-License-Identifier: GPL-3.0-or-later
// The help in the system's language: the help window's own words, and the
// document it shows, with no text of the other language but the quotations
// marked as such (the window's fixed texts). Run once under a Dutch and once
// under an English locale. Both documents carry the same anchors, so that a
// failure code finds its section in either.
#include "platform/HelpWindow.h"
#include "support/ShownLanguage.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace stiromat {
namespace {

using language::Language;

QString contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString documentIn(Language language) {
    return contentsOf(QStringLiteral(":/help/tarn.%1.html").arg(language::codeOf(language)));
}

QSet<QString> matches(const QString& text, const QString& pattern) {
    QSet<QString> found;
    const QRegularExpression expression(pattern);
    for (auto it = expression.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

QSet<QString> anchorsOf(const QString& html) {
    return matches(html, QStringLiteral("\\s(?:id|name)=\"([^\"]+)\""));
}

QStringList sorted(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

class HelpLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(spoken, test::languageOfThisRun()); }

    Language spoken = test::speakTheSystemsLanguage();
};

TEST_F(HelpLanguageTest, TheWindowAndItsDocumentSpeakIt) {
    HelpWindow window;
    ASSERT_TRUE(window.showContents());
    QApplication::processEvents();
    EXPECT_EQ(test::ShownLanguage(spoken).foreignTexts(window), QStringList());
    const QUrl shown = window.browser()->source();
    EXPECT_EQ(shown.path(), QStringLiteral("/help/tarn.%1.html").arg(language::codeOf(spoken)));

    const QString text = test::readableText(contentsOf(":" + shown.path()), spoken);
    ASSERT_GT(text.size(), 5000);
    EXPECT_EQ(test::otherLanguagesWords(text, spoken), QStringList());
    const Language other = spoken == Language::Dutch ? Language::English : Language::Dutch;
    EXPECT_GT(test::otherLanguagesWords(text, other).size(), 100)
        << "the document is written in the language itself";
}

TEST(HelpDocumentsTest, CarryTheSameAnchorsAndEveryLinkLeadsToOne) {
    const QString english = documentIn(Language::English);
    const QString dutch = documentIn(Language::Dutch);
    ASSERT_FALSE(english.isEmpty());
    ASSERT_FALSE(dutch.isEmpty());
    const QSet<QString> anchors = anchorsOf(english);
    EXPECT_GE(anchors.size(), 20);
    EXPECT_EQ(sorted(anchorsOf(dutch)), sorted(anchors));
    for (const QString& document : {english, dutch}) {
        const QSet<QString> links = matches(document, QStringLiteral("href=\"#([^\"]+)\""));
        EXPECT_GE(links.size(), 6);
        for (const QString& link : links)
            EXPECT_TRUE(anchorsOf(document).contains(link)) << link.toStdString();
    }
}

} // namespace
} // namespace stiromat

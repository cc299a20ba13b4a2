// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "language/Language.h"

#include <QString>
#include <QStringList>

#include <ostream>

class QWidget;

// Texts in a test's failure as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace stiromat::test {

// What a person reads, held to the catalogue (translations/stiromat_nl.ts):
// in Dutch every text must be one of its Dutch translations, in English one
// of its English sources, with any value in the place of %1…%9. A text that
// no tr() reaches, or one left in the other language, fails. Texts without
// a letter (numbers, signs) are language-free.
class ShownLanguage {
public:
    explicit ShownLanguage(language::Language language);

    // Whether the text is one the catalogue gives in the language.
    bool speaks(const QString& text) const;
    // Every text shown on the widget and its visible children (captions,
    // labels, buttons, tool tips, window titles) that is not.
    QStringList foreignTexts(const QWidget& root) const;

private:
    QStringList patterns_;
};

// The language the test runs in, as LANG and the rest say, as a program
// reads it at its start; the test is then made to speak it.
language::Language speakTheSystemsLanguage();
// The language this run of a test is meant for: STIROMAT_TEST_LANGUAGE,
// which stiromat_test(LANGUAGES) sets beside LANG ("nl" or "en").
language::Language languageOfThisRun();

// The text a reader reads in an HTML document: without its tags, comments,
// style, code, and the quotations marked as the other language's (lang="…"),
// entities decoded.
QString readableText(const QString& html, language::Language language);

// The words of a text that are common words of the other language, so
// rare in this one that a text holding them is in the wrong one: for the
// help and --help, whose words the catalogue does not all hold. Words in
// the place of a name (with a sign such as - _ / : . @ = in them, or in
// capitals, such as the output A) are names, not words.
QStringList otherLanguagesWords(const QString& text, language::Language language);

} // namespace stiromat::test

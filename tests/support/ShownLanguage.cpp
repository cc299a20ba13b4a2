// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ShownLanguage.h"

#include "language/Catalogue.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <QWidget>
#include <QXmlStreamReader>

#include <stdexcept>

namespace stiromat::test {

namespace {

// Each message of the catalogue: its English source and Dutch translation.
QList<std::pair<QString, QString>> catalogue() {
    QFile file(QStringLiteral(STIROMAT_SOURCE_DIR "/translations/stiromat_nl.ts"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the catalogue cannot be read");
    QList<std::pair<QString, QString>> messages;
    // Source and translation are paired by their order in the file: each source is held until a
    // translation element follows it.
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        // False comes back at each closing tag as well as at an error, so the loop goes on to
        // atEnd() and does not stop here. After an error atEnd() is true, and the messages read so
        // far are returned.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            messages.append({source, xml.readElementText()});
    }
    return messages;
}

bool hasLetter(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

// Splits the text at its places, escapes the pieces and joins them with ".*", so "Output %1"
// becomes "Output", an escaped blank and ".*". A place at either end leaves an empty piece there,
// which keeps its ".*" in the join.
QRegularExpression patternOf(const QString& text) {
    // The places of values (%1…%9, %n) take anything; the rest is literal.
    static const QRegularExpression place(QStringLiteral("%[1-9n]"));
    QStringList pieces;
    for (const QString& piece : text.split(place))
        pieces << QRegularExpression::escape(piece);
    // Anchored at both ends, so that a catalogue text found inside a longer one is no match. The
    // dot takes line breaks too, as a value may run over several lines.
    return QRegularExpression(
        QRegularExpression::anchoredPattern(pieces.join(QStringLiteral(".*"))),
        QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// Keeps one side of each pair as raw text with its places still in it; speaks() turns them into
// expressions. An unreadable catalogue makes the constructor throw, so no object exists without
// its texts.
ShownLanguage::ShownLanguage(language::Language language) {
    for (const auto& [source, translation] : catalogue())
        patterns_ << (language == language::Language::Dutch ? translation : source);
}

// Tries the patterns in turn until one takes the whole text, building each expression anew, so the
// cost grows with the catalogue.
bool ShownLanguage::speaks(const QString& text) const {
    if (!hasLetter(text))
        return true;
    for (const QString& pattern : patterns_) {
        // A pattern of values alone would take any text at all.
        QString words = pattern;
        // The places go before the letters are looked for, since the n of "%n" would count as one.
        // "%1 %2" leaves a single blank and is passed over. An empty translation is passed over in
        // the same way.
        words.remove(QRegularExpression(QStringLiteral("%[1-9n]")));
        if (hasLetter(words) && patternOf(pattern).match(text).hasMatch())
            return true;
    }
    return false;
}

// Gathers the widgets first, then puts each of their texts to speaks(). The result follows the
// order of the widgets and holds a text twice when two widgets show it.
QStringList ShownLanguage::foreignTexts(const QWidget& root) const {
    QList<const QWidget*> widgets{&root};
    // The search goes down through all levels. isVisibleTo() asks whether the child would show if
    // the root did, so the root itself need not be on the screen, and pages or controls hidden
    // below it are left out.
    for (const QWidget* child : root.findChildren<QWidget*>())
        if (child->isVisibleTo(&root))
            widgets << child;
    QStringList foreign;
    const auto check = [&](const QString& text) {
        if (!text.isEmpty() && !speaks(text))
            foreign << text;
    };
    for (const QWidget* widget : widgets) {
        // A title set on a widget that is not a window is not drawn, so it is not held to the
        // catalogue.
        if (widget->isWindow())
            check(widget->windowTitle());
        check(widget->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(button->text());
    }
    return foreign;
}

// The switch comes first, so that the language returned is the one in force after it.
language::Language speakTheSystemsLanguage() {
    language::speakSystemLanguage();
    return language::spoken();
}

// An unset variable reads as an empty text, matches neither code and throws, so a run without the
// setting fails instead of assuming a language.
language::Language languageOfThisRun() {
    const QString code = qEnvironmentVariable("STIROMAT_TEST_LANGUAGE");
    if (code == QLatin1String("nl"))
        return language::Language::Dutch;
    if (code == QLatin1String("en"))
        return language::Language::English;
    throw std::runtime_error("STIROMAT_TEST_LANGUAGE is neither nl nor en");
}

// Works by removal in a fixed order: first the elements whose content must go with them, then the
// bare tags that are left, and last the entities. Stripping the tags earlier would leave style
// rules and code standing as words and lose the lang attributes.
QString readableText(const QString& html, language::Language language) {
    const QString other =
        language == language::Language::Dutch ? QStringLiteral("en") : QStringLiteral("nl");
    QString text = html;
    const auto drop = [&text](const QString& pattern) {
        // The patterns are used with the dot taking line breaks, so an element spread over several
        // lines goes as a whole. Their "*?" stops at the first closing tag; a greedy one would
        // swallow the text between two elements.
        text.remove(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption));
    };
    // Comments go first, so that a tag inside one cannot pair with a tag outside it in the steps
    // below.
    drop(QStringLiteral("<!--.*?-->"));
    drop(QStringLiteral("<style.*?</style>"));
    drop(QStringLiteral("<code>.*?</code>"));
    drop(QStringLiteral("<pre>.*?</pre>"));
    // A quotation is one element: it holds no element of its own kind.
    drop(QStringLiteral("<(\\w+)[^>]*\\slang=\"%1\"[^>]*>.*?</\\1>").arg(other));
    // Only tags are left to match here; what stood between them stays.
    drop(QStringLiteral("<[^>]*>"));
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

// Cuts the text at blanks, cleans each token and looks it up in the other language's list. Each
// hit is returned as it was written, repeats included, so that a failure can show it.
QStringList otherLanguagesWords(const QString& text, language::Language language) {
    // Words the other language uses all the time and this one never: "of"
    // and "in", "is", "op" are left out, being words of both.
    static const QSet<QString> english{
        "the",   "and",   "with",  "when",  "which", "this",    "that",  "from", "for",
        "its",   "your",  "are",   "not",   "only",  "each",    "every", "into", "then",
        "than",  "after", "shows", "needs", "will",  "cannot",  "while", "what", "where",
        "there", "no",    "a",     "an",    "to",    "without", "it",    "by",   "be"};
    static const QSet<QString> dutch{"de",     "het",   "een",  "en",     "van",   "niet",  "met",
                                     "voor",   "naar",  "bij",  "ook",    "als",   "wordt", "geen",
                                     "alleen", "zijn",  "deze", "wat",    "waar",  "elke",  "heeft",
                                     "nodig",  "toon",  "dan",  "zonder", "wordt", "je",    "uit",
                                     "worden", "welke", "daar", "hoe"};
    const QSet<QString>& other = language == language::Language::Dutch ? english : dutch;
    QStringList found;
    static const QRegularExpression word(QStringLiteral("[^\\s]+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        QString token = it.next().captured();
        // Punctuation around a word is not part of it; signs inside make a name.
        static const QRegularExpression edges(QStringLiteral("^[\"'(\\[«“]+|[\"')\\],;.:!?»”…]+$"));
        // Both ends are cleaned in one call: "(with" and "with," both become "with". This comes
        // before the test for signs, as a full stop or colon at the end would otherwise turn an
        // ordinary word into a name.
        token.remove(edges);
        if (token.isEmpty() || token.contains(QRegularExpression(QStringLiteral("[-_/:.@=<>%]"))))
            continue;
        // Also true of numbers, which have no case. A lone "A" is passed over, while "a" is looked
        // up.
        if (token == token.toUpper())
            continue;
        // The lists are in lower case, so "The" at the start of a sentence is found as "the".
        if (other.contains(token.toLower()))
            found << token;
    }
    return found;
}

} // namespace stiromat::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Language.h"

#include <QLocale>

namespace stiromat::language {

// Chooses Dutch or English from an ordered list of language tags. Cutting each tag at its first
// hyphen and then its first underscore leaves the bare language, so "nl-BE" and "NL_be" both give
// Dutch; {"fr", "nl"} passes over French, and an empty list gives English.
Language languageOf(const QStringList& wanted) {
    for (const QString& tag : wanted) {
        const QString primary = tag.trimmed().section(QLatin1Char('-'), 0, 0).section('_', 0, 0);
        if (primary.compare(QLatin1String("nl"), Qt::CaseInsensitive) == 0)
            return Language::Dutch;
        if (primary.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            return Language::English;
    }
    return Language::English;
}

Language systemLanguage() {
    return languageOf(QLocale::system().uiLanguages());
}

QString codeOf(Language language) {
    return language == Language::Dutch ? QStringLiteral("nl") : QStringLiteral("en");
}

} // namespace stiromat::language

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace stiromat::language {

// The languages the programs speak. English is the one the code is written
// in; Dutch comes from the catalogue.
enum class Language { English, Dutch };

// The language for a person who reads the given languages, most wanted
// first (BCP 47 tags such as "nl-BE" or POSIX names such as "nl_BE"): the
// first that is Dutch or English, and English when none is.
Language languageOf(const QStringList& wanted);

// The system's: the desktop's languages as Qt reads them from LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG.
Language systemLanguage();

// The language's two-letter code, for a file name or a page's lang.
QString codeOf(Language language);

} // namespace stiromat::language

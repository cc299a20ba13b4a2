// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "language/Language.h"

#include <QString>

namespace stiromat::language {

// Puts the whole program in a language: translate() speaks it from now
// on, and so does Qt's tr() in the application object, now or once it is
// made. The program's catalogue is read from the first of
// catalogueFolders() that holds it; with Dutch, Qt's own texts (its dialogs
// and menus) come from the system's Qt translations where they are
// installed. Without its catalogue a program speaks English, and says so
// once on its error output.
void speak(Language language);
// The system's language, as a program does first thing.
void speakSystemLanguage();
Language spoken();

// The text in the language spoken, the source text when the catalogue has
// none. Also before an application object exists, when Qt's tr() gives the
// source text; lupdate reads it as QCoreApplication::translate.
QString translate(const char* context, const char* source);

} // namespace stiromat::language

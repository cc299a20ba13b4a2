// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Marks a fixed text for a person, made in a layer without Qt, for the
// catalogue of translations under a context, and leaves it as it is. A
// layer with Qt that shows the text looks it up in the catalogue by that
// context and the English text (language::translate). tools/translations.sh
// has lupdate read it as QT_TRANSLATE_NOOP.
#define STIROMAT_WORDS(context, text) text

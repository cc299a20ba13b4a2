// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Marks a fixed text for a person, made in a layer without Qt, for the
// catalogue of translations under a context, and leaves it as it is. A
// layer with Qt that shows the text looks it up in the catalogue by that
// context and the English text (language::translate). tools/translations.sh
// has lupdate read it as QT_TRANSLATE_NOOP.
#define STIROMAT_WORDS(context, text) text

namespace stiromat {

// The words with each value in the place of its %1, %2 … %9, in one pass:
// a value that holds a % sign of its own (a path, a host) is said as it
// is. A place without a value stays as it is. This is how a layer without
// Qt says its marked words in English; a program that speaks another
// language fills its translation in the same way.
std::string filledIn(std::string_view words, const std::vector<std::string>& values);

} // namespace stiromat

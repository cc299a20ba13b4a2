// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/Said.h"

#include "base/Words.h"
#include "language/Catalogue.h"

namespace stiromat::brick_sim {

// Translates the words first and fills the values in afterwards, so the values themselves are left
// untranslated.
std::string said(const char* context, const char* words, const std::vector<std::string>& values) {
    return filledIn(language::translate(context, words).toStdString(), values);
}

} // namespace stiromat::brick_sim

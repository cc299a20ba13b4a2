// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/NameRule.h"

#include "language/Catalogue.h"

#include <QRegularExpression>

namespace stiromat::stations {

// Holds the rule for names, with the length and the allowed characters taken from macros, as a
// check and as words for the user.
const int LongestName = STIROMAT_NAME_LONGEST;
const char* const BoardUser = STIROMAT_BOARD_USER;

bool isAName(const QString& name) {
    // Anchored at both ends, so one wrong character anywhere refuses the whole name, as does an
    // empty one.
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(
        QStringLiteral("[" STIROMAT_NAME_CHARACTERS "]{1,%1}").arg(LongestName)));
    return rule.match(name).hasMatch();
}

// The characters are spelt out by hand here, so a change to STIROMAT_NAME_CHARACTERS needs this
// text changed too; the length follows by itself.
QString whatANameHolds() {
    return language::translate("NameRule", "1 to %1 characters, each a letter from A to Z, a "
                                           "digit, \".\", \"_\" or \"-\"")
        .arg(LongestName);
}

} // namespace stiromat::stations

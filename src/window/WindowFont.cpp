// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace stiromat::WindowFont {

namespace {

QFont inFamily(int points) {
    QFont font;
    // The condensed DejaVu, a package most systems have, is the nearest in
    // width when the chosen family is missing.
    font.setFamilies({Family, "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}

} // namespace

bool familyInstalled() {
    return QFontDatabase::hasFamily(Family);
}

QFont dialog() {
    return inFamily(DialogPoints);
}

QFont large() {
    QFont font = inFamily(LargePoints);
    font.setBold(true);
    return font;
}

} // namespace stiromat::WindowFont

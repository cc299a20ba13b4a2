// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace stiromat::cli {

// A command line in two: the program's own arguments, its name first, and
// the options that Qt's application object takes for itself.
struct SplitArguments {
    QStringList program;
    QStringList qt;
};

// Tells apart the options that QApplication takes from the command line on
// X11 ("-platform NAME", "-style NAME", "-style=NAME", "-reverse", …, with
// one dash or two), so that a program that reads its command line before it
// makes its application object neither refuses them nor mistakes them for
// its own. A value that Qt's option needs goes with it.
SplitArguments splitQtArguments(const QStringList& arguments);

} // namespace stiromat::cli

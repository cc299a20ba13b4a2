// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace stiromat::language {

// The folders a catalogue (stiromat_LANG.qm) is looked for in, first one
// first: for a program run from the build folder, the catalogues built
// there; the data folder beside the running program, so that a staged or
// moved installation finds its own; the one it was built to be installed
// in. Also before an application object exists.
QStringList catalogueFolders();

} // namespace stiromat::language

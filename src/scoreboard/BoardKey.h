// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace stiromat::scoreboard {

// The board's secret key for the addresses of run pages (RunTokens): 32
// random bytes, made once in a file of the organiser's (mode 0600, in a
// folder of mode 0700 made when missing) and read from it at every later
// start, so that a run's address keeps working when the board is started
// again. Of two boards that make it at once, both take the one that landed
// first. Deleting the file makes every run's address anew.
struct BoardKey {
    static constexpr int Bytes = 32;

    QByteArray key;
    // Why the file could not be read or made, in the language spoken, its
    // path named; the key is then one for this run of the board only.
    QString problem;

    // A new key, kept nowhere.
    static QByteArray fresh();
    // Reads the key at the path, or makes it there when there is none.
    static BoardKey load(const std::string& path);
    // $XDG_STATE_HOME/stiromat/scoreboard.key, else under
    // ~/.local/state; empty when neither names a folder.
    static std::string pathOf(const char* stateHome, const char* home);
};

} // namespace stiromat::scoreboard

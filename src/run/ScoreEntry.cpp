// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/ScoreEntry.h"

namespace stiromat {

// Joins the score and the player's details into one list line. The score has to stay in front,
// since RunControl compares the first three characters of the last entry.
std::string scoreEntry(const std::string& scoreText, const std::string& name,
                       const std::string& streetAndNumber, const std::string& postcodeAndTown) {
    return scoreText + "  " + name + " " + streetAndNumber + " " + postcodeAndTown;
}

std::string scoreEntry(const FinishedRun& run) {
    return scoreEntry(std::to_string(run.score), run.name, run.streetAndNumber,
                      run.postcodeAndTown);
}

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EventRecordInterface.h"

#include <string>

namespace stiromat {

// The text of a high-score entry: the score, two blanks, then name, street
// and number, postcode and town with a blank between each.
std::string scoreEntry(const std::string& scoreText, const std::string& name,
                       const std::string& streetAndNumber, const std::string& postcodeAndTown);
std::string scoreEntry(const FinishedRun& run);

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ScoreList.h"

#include <algorithm>

namespace stiromat {

std::size_t ScoreList::insert(std::string entry) {
    // std::string compares through char_traits<char>, which orders by unsigned
    // byte: for UTF-8 that is the order of the characters' code points.
    const auto place = std::upper_bound(entries_.begin(), entries_.end(), entry);
    const auto index = static_cast<std::size_t>(place - entries_.begin());
    entries_.insert(place, std::move(entry));
    return index;
}

} // namespace stiromat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace stiromat {

// The high-score list: entries kept in ascending order by character code,
// the same ordinal order in which the top-score test compares texts, so the
// two agree on every platform. It only ever grows.
class ScoreList {
public:
    // Puts the entry after every entry that is not greater and gives its index.
    std::size_t insert(std::string entry);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& at(std::size_t index) const { return entries_.at(index); }
    const std::string& last() const { return entries_.back(); }

private:
    std::vector<std::string> entries_;
};

} // namespace stiromat

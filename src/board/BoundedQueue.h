// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>

namespace stiromat::board {

// Appends to a queue that keeps at most `capacity` items, the oldest going
// first to make room: what a host does not take in time is lost, never
// the memory. True when an item was dropped.
template <typename T> bool pushBounded(std::deque<T>& queue, std::size_t capacity, const T& item) {
    const bool full = queue.size() >= capacity;
    if (full)
        queue.pop_front();
    queue.push_back(item);
    return full;
}

} // namespace stiromat::board

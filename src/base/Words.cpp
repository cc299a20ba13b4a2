// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Words.h"

namespace stiromat {

std::string filledIn(std::string_view words, const std::vector<std::string>& values) {
    std::string text;
    text.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool place =
            words[i] == '%' && i + 1 < words.size() && words[i + 1] >= '1' && words[i + 1] <= '9';
        const std::size_t index = place ? static_cast<std::size_t>(words[i + 1] - '1') : 0;
        // With two values, %2 gives index 1 and is replaced; %3 gives index 2, so its % is copied
        // as it stands and the 3 follows on the next turn.
        if (place && index < values.size()) {
            text += values[index];
            // Steps over the digit as well.
            ++i;
        } else {
            text += words[i];
        }
    }
    return text;
}

} // namespace stiromat

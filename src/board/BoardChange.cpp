// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/BoardChange.h"

#include <cstdio>

namespace stiromat::board {

std::string describe(const BoardChange& change) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(change.at).count();
    const char* part = "buzzer";
    switch (change.part) {
    case BoardChange::Part::A:
        part = "A";
        break;
    case BoardChange::Part::B:
        part = "B";
        break;
    case BoardChange::Part::C:
        part = "C";
        break;
    case BoardChange::Part::Buzzer:
        break;
    }
    const bool wheel = change.part == BoardChange::Part::A || change.part == BoardChange::Part::B;
    const char* state = !change.on       ? "off"
                        : !wheel         ? "on"
                        : change.forward ? "on forwards"
                                         : "on backwards";
    char text[64];
    std::snprintf(text, sizeof text, "%lld.%03lld s %s %s",
                  static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000), part, state);
    return text;
}

} // namespace stiromat::board

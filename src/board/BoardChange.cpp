// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/BoardChange.h"

#include <cstdio>

namespace stiromat::board {

std::vector<BoardChange> changesBetween(const BoardOutputs& was, const BoardOutputs& next,
                                        std::chrono::nanoseconds at) {
    using Part = BoardChange::Part;
    constexpr Part parts[] = {Part::A, Part::B, Part::C};
    std::vector<BoardChange> changes;
    for (std::size_t i = 0; i < next.outputs.size(); ++i) {
        const sim::Output& now = next.outputs[i];
        if (now != was.outputs[i])
            changes.push_back({at, parts[i], now.on, now.forward});
    }
    if (next.buzzer != was.buzzer)
        changes.push_back({at, Part::Buzzer, next.buzzer, true});
    return changes;
}

std::string stamp(std::chrono::nanoseconds at) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(at).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld s", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    return text;
}

std::string describe(const BoardChange& change) {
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
    return stamp(change.at) + " " + part + " " + state;
}

} // namespace stiromat::board

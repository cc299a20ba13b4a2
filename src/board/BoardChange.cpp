// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/BoardChange.h"

#include "base/Words.h"

#include <cstdio>

namespace stiromat::board {

// Finds what differs between two states of a board's outputs and puts each difference into words
// for a log. changesBetween produces the records; describe later joins the time from stamp to the
// phrase wordsOf picks, with the output's name filled in. The functions share no state, so they
// may be called in any order.
std::vector<BoardChange> changesBetween(const BoardOutputs& was, const BoardOutputs& next,
                                        std::chrono::nanoseconds at) {
    using Part = BoardChange::Part;
    // Indexed in step with outputs, so this order fixes which output gets which letter.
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
    // The cast cuts off rather than rounds: 12,345,999,999 ns gives 12345 ms, shown as "12.345 s".
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(at).count();
    char text[32];
    // Padding to three digits keeps 12005 ms from reading as 12.5 s; it gives "12.005 s".
    std::snprintf(text, sizeof text, "%lld.%03lld s", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    return text;
}

ChangeWords wordsOf(const BoardChange& change) {
    const char* name = "A";
    switch (change.part) {
    case BoardChange::Part::A:
        break;
    case BoardChange::Part::B:
        name = "B";
        break;
    case BoardChange::Part::C:
        name = "C";
        break;
    case BoardChange::Part::Buzzer:
        return {change.on ? STIROMAT_WORDS("BoardChange", "buzzer on")
                          : STIROMAT_WORDS("BoardChange", "buzzer off"),
                {}};
    }
    // C has no direction to tell, so its forward flag is ignored here.
    const bool wheel = change.part != BoardChange::Part::C;
    const char* words = !change.on       ? STIROMAT_WORDS("BoardChange", "%1 off")
                        : !wheel         ? STIROMAT_WORDS("BoardChange", "%1 on")
                        : change.forward ? STIROMAT_WORDS("BoardChange", "%1 on forwards")
                                         : STIROMAT_WORDS("BoardChange", "%1 on backwards");
    return {words, {name}};
}

std::string describe(const BoardChange& change) {
    const ChangeWords said = wordsOf(change);
    return stamp(change.at) + " " + filledIn(said.words, said.values);
}

} // namespace stiromat::board

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkFailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::test {

// What an operation comes to: its value, or the failure's code,
// description and help file.
struct Outcome {
    std::optional<std::int32_t> value;
    std::int32_t code = 0;
    std::string description;
    std::string helpFile;
};

// A peer's answer to request 2, "cmd 2 0 poll 9,1", in the chunks it may
// arrive in, and what the request then comes to.
struct ReplyCase {
    const char* name;
    std::vector<std::string> chunks;
    Outcome expected;
    // Whether the stream can carry a further request afterwards.
    bool streamSurvives = true;
};

inline const std::vector<ReplyCase>& replyCases() {
    using link::LinkError::BadReply;
    using link::LinkError::LinkLost;
    static const std::string longText(180, 'x');
    constexpr auto Peer = static_cast<std::int32_t>(0x80040300u);
    static const std::vector<ReplyCase> cases = {
        {"okWithoutValue", {"2 ok\n"}, {0, 0, "", ""}},
        {"okWithValue", {"2 ok 42\n"}, {42, 0, "", ""}},
        {"okSmallest", {"2 ok -2147483648\n"}, {INT32_MIN, 0, "", ""}},
        {"crBeforeLf", {"2 ok 7\r\n"}, {7, 0, "", ""}},
        {"errEmptyDescription", {"2 err -2147220736\n"}, {std::nullopt, Peer, "", "Tarn.hlp"}},
        {"errBlankDescription", {"2 err 17 \n"}, {std::nullopt, 17, "", "Tarn.hlp"}},
        {"errLongDescription",
         {"2 err 5 " + longText + "\n"},
         {std::nullopt, 5, longText, "Tarn.hlp"}},
        {"commentFirst", {"# warming up\n", "2 ok 3\n"}, {3, 0, "", ""}},
        {"splitOverReads", {"2 o", "k 4", "2", "\n"}, {42, 0, "", ""}},
        {"lateAndCurrentInOneRead", {"1 ok 9\n# note\n2 ok 8\n"}, {8, 0, "", ""}},
        {"overlongLine",
         {"2 ok " + std::string(150, '1'), std::string(150, '2') + "\n"},
         {std::nullopt, BadReply, "Bad reply from brick", "Tarn.hlp"}},
        {"valueOutside32Bits",
         {"2 ok 2147483648\n"},
         {std::nullopt, BadReply, "Bad reply from brick", "Tarn.hlp"}},
        {"codeOutside32Bits",
         {"2 err -2147483649 no\n"},
         {std::nullopt, BadReply, "Bad reply from brick", "Tarn.hlp"}},
        {"garbageBytes",
         {std::string("\x01\xff\xfe\x00zz\n", 7)},
         {std::nullopt, BadReply, "Bad reply from brick", "Tarn.hlp"}},
        {"unknownWord",
         {"2 yes 1\n"},
         {std::nullopt, BadReply, "Bad reply from brick", "Tarn.hlp"}},
        {"closedMidReply", {"2 ok 4"}, {std::nullopt, LinkLost, "Link lost", "Tarn.hlp"}, false},
    };
    return cases;
}

} // namespace stiromat::test

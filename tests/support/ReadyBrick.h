// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat::test {

// How a ready brick of kind 6 whose sensors read 0 answers the link
// protocol's request lines, for the scripted peers a real game talks to.
// Reading the lines, keeping what they say and any sensor that reads
// otherwise are the script's.

// The request's sequence number, "ok" and this value: "12 poll 9,2" with
// "1" is "12 ok 1\n".
inline std::string okReply(const std::string& request, const std::string& value) {
    return request.substr(0, request.find(' ')) + " ok " + value + "\n";
}

// The greeting and the ready status (value 3) answer 1, the kind
// (value 6) answers 6, anything else 0.
inline std::string readyBrickReply(const std::string& request) {
    if (request.ends_with(" hello 1") || request.ends_with(" value 3"))
        return okReply(request, "1");
    if (request.ends_with(" value 6"))
        return okReply(request, "6");
    return okReply(request, "0");
}

} // namespace stiromat::test

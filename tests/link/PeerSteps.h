// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReplyCases.h"
#include "support/ScriptedPeer.h"

#include "base/Failure.h"
#include "base/tarn.h"
#include "link/LinkTimings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace stiromat::test {

// The steps the tests of the library against scripted peers share.

// Bounds generous enough for a loaded machine wherever nothing is meant to
// time out. The stop sent as the link closes is not what these tests look
// at: its answer is hardly waited for.
inline constexpr link::LinkTimings Patient = [] {
    using namespace std::chrono_literals;
    return link::LinkTimings{2000ms, 2000ms, 2000ms, 300ms, 2500ms, 4000ms, 10ms};
}();

inline Outcome attempt(const std::function<std::int32_t()>& operation) {
    try {
        return {operation(), 0, {}, {}};
    } catch (const Failure& failure) {
        return {std::nullopt, failure.code(), failure.description(), failure.helpFile()};
    }
}

inline std::int32_t command(tarn& library, std::string text, std::int32_t first = 2,
                            std::int32_t second = 0) {
    return library.SendCommand(text, first, second, OptionalValue::Omitted);
}

// Takes the client and answers its greeting.
inline void greet(ScriptedPeer& peer) {
    peer.accept();
    peer.expect("1 hello 1");
    peer.send("1 ok 1\n");
}

inline std::string mediumName(ScriptedPeer::Medium medium) {
    return medium == ScriptedPeer::Medium::Tcp ? "Tcp" : "Pty";
}

// The device of a "serial:" port name.
inline std::string deviceOf(const std::string& portName) {
    return portName.substr(std::string("serial:").size());
}

} // namespace stiromat::test

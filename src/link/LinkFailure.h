// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"

#include <cstdint>
#include <string>

namespace stiromat::link {

// The brick-control library's own failure codes. Every failure the library
// raises names its help file.
namespace LinkError {
inline constexpr auto NotOpen = static_cast<std::int32_t>(0x80040201u);
inline constexpr auto CannotOpen = static_cast<std::int32_t>(0x80040202u);
inline constexpr auto NotResponding = static_cast<std::int32_t>(0x80040203u);
inline constexpr auto BadReply = static_cast<std::int32_t>(0x80040204u);
inline constexpr auto LinkLost = static_cast<std::int32_t>(0x80040205u);
inline constexpr auto UnknownPort = static_cast<std::int32_t>(0x80040206u);
inline constexpr auto InvalidCommand = static_cast<std::int32_t>(0x80040207u);
inline constexpr auto BadVersion = static_cast<std::int32_t>(0x80040208u);
} // namespace LinkError

inline constexpr const char* LibraryHelpFile = "Tarn.hlp";

inline Failure linkFailure(std::int32_t code, std::string description) {
    return Failure(code, std::move(description), LibraryHelpFile);
}

// An opening of a port that failed, and why.
inline Failure cannotOpen(const std::string& port, const std::string& reason) {
    return linkFailure(LinkError::CannotOpen, "Cannot open " + port + ": " + reason);
}

inline Failure notResponding() {
    return linkFailure(LinkError::NotResponding, "Brick not responding");
}

// A link that is down, with the cause of its last failed opening when
// there is one.
inline Failure linkLost(const std::string& reason = {}) {
    return linkFailure(LinkError::LinkLost, reason.empty() ? "Link lost" : "Link lost: " + reason);
}

} // namespace stiromat::link

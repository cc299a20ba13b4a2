// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace stiromat {

// How much a player may type into each of the three player boxes, in
// characters: room for any real name and address, and small enough that a
// run travels whole from the station through the broker to the board, its
// page and the export. The window's boxes take no more, the game keeps no
// more, a station sends no more and a board accepts no more.
namespace PlayerBoxes {
inline constexpr std::size_t NameLength = 60;
inline constexpr std::size_t StreetAndNumberLength = 80;
inline constexpr std::size_t PostcodeAndTownLength = 80;
} // namespace PlayerBoxes

// The characters (Unicode code points) of a UTF-8 text.
std::size_t characterCount(const std::string& text);

// The text cut after its first `characters` characters, never inside one.
std::string clipped(std::string text, std::size_t characters);

} // namespace stiromat

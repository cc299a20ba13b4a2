// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stiromat::Texts {

// Texts of the system that more than one place uses, exactly as shown.
inline constexpr const char* BoxTitle = "Stiromat";
inline constexpr const char* WindowTitle = "Stiromat-Orn";
inline constexpr const char* NoHelpFile = "No Err.HelpFile";
inline constexpr const char* HelpFile = "Tarn.hlp";
inline constexpr const char* AskForPlayer = "geef eerst naam en volledig adres";
inline constexpr const char* NewTopScorer = "gefeliciteerd je bent de nieuwe topscorer";

} // namespace stiromat::Texts

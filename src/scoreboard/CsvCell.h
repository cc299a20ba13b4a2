// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stiromat::scoreboard {

// The cells of a CSV file for spreadsheets: fields between ';', records
// ended by CRLF, a field quoted (its quotes doubled) when it holds a ';', a
// quote or a line break, as RFC 4180 has it. What goes in a cell is the
// caller's.

// A cell of text someone typed: one that a spreadsheet would take for a
// formula, because it begins with '=', '+', '-', '@', a tab, a CR or an LF,
// or their full-width forms, gets a leading "'" so that it stays text.
std::string textCell(std::string_view text);

// A cell of a number the program wrote itself; a minus is a sign there.
std::string numberCell(long long value);

// The cells joined into one record, CRLF included.
std::string csvRecord(const std::vector<std::string>& cells);

} // namespace stiromat::scoreboard

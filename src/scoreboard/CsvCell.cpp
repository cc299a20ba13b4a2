// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/CsvCell.h"

#include <array>

namespace stiromat::scoreboard {

namespace {

// Turns values into the cells and records of a CSV file. Typed text passes the formula check first
// and the quoting after it, numbers skip both, and csvRecord joins cells that are already
// finished.
bool looksLikeFormula(std::string_view text) {
    if (text.empty())
        return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    case '\n':
        return true;
    default:
        break;
    }
    // U+FF1D, U+FF0B, U+FF0D and U+FF20 in UTF-8: full-width = + - @, which
    // some spreadsheets read as their narrow forms.
    static constexpr std::array<std::string_view, 4> FullWidth{"\xEF\xBC\x9D", "\xEF\xBC\x8B",
                                                               "\xEF\xBC\x8D", "\xEF\xBC\xA0"};
    for (const std::string_view form : FullWidth)
        if (text.starts_with(form))
            return true;
    return false;
}

// RFC 4180 quoting, with ';' as the separator.
std::string quoted(std::string_view field) {
    if (field.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        // A quote within is doubled: a"b comes out as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string textCell(std::string_view text) {
    // The apostrophe goes on before quoting, so that it lands inside the quotes: =1;2 becomes
    // "'=1;2".
    if (looksLikeFormula(text))
        return quoted("'" + std::string(text));
    return quoted(text);
}

std::string numberCell(long long value) {
    return std::to_string(value);
}

// Joins the cells as they are, so each must already come from textCell or numberCell. No cells
// give a bare CRLF.
std::string csvRecord(const std::vector<std::string>& cells) {
    std::string record;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            record += ';';
        record += cells[i];
    }
    record += "\r\n";
    return record;
}

} // namespace stiromat::scoreboard

// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/LineReader.h"

namespace stiromat::protocol {

void LineReader::feed(std::string_view bytes, std::vector<Line>& lines) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        if (!overlong_) {
            // Checked before appending, so pending_ never exceeds the limit: 200 bytes pass, the
            // 201st makes the line overlong, and the rest is skipped up to its LF.
            if (pending_.size() + part.size() > MaxLineLength) {
                overlong_ = true;
                pending_.clear();
            } else {
                pending_.append(part);
            }
        }
        // Without an LF the part waits in pending_ for the next feed.
        if (end == std::string_view::npos)
            return;
        Line line{std::move(pending_), overlong_};
        // The limit counts every byte before the LF, the CR included.
        if (!line.overlong && !line.text.empty() && line.text.back() == '\r')
            line.text.pop_back();
        lines.push_back(std::move(line));
        // A moved-from string has unspecified contents, so it is cleared before the next line.
        pending_.clear();
        overlong_ = false;
        bytes.remove_prefix(end + 1);
    }
}

void LineReader::reset() {
    pending_.clear();
    overlong_ = false;
}

} // namespace stiromat::protocol

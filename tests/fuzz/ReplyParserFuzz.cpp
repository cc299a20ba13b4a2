// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, cut into arbitrary chunks, to the reply parser:
// it must never crash, hang or grow without bound, and what it gives must
// be a reply the protocol allows.

#include "protocol/LineReader.h"
#include "protocol/ReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using stiromat::protocol::LineReader;
    using stiromat::protocol::Reply;
    using stiromat::protocol::ReplyParser;

    if (size == 0)
        return 0;
    // The first byte sets the chunk size, so that every cut gets tried.
    const std::size_t chunk = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    ReplyParser parser;
    std::size_t lineFeeds = 0;
    std::size_t replies = 0;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::string_view part = bytes.substr(at, chunk);
        parser.feed(part);
        for (const char c : part)
            lineFeeds += c == '\n';
        while (auto reply = parser.next()) {
            ++replies;
            if (reply->kind == Reply::Kind::Bad)
                continue;
            check(reply->seq != 0);
            check(reply->description.size() <= LineReader::MaxLineLength);
            check(reply->kind == Reply::Kind::Err || reply->description.empty());
            for (const char c : reply->description)
                check(c >= 32 && c <= 126);
        }
    }
    // One reply at most for each line that ended.
    check(replies <= lineFeeds);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading replies: every form a line can take, and the same bytes giving
// the same replies however the stream cuts them.

#include "protocol/ReplyParser.h"
#include "protocol/RequestLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stiromat::protocol {
namespace {

using Kind = Reply::Kind;

// One line and what it should parse to. Where comment is true no reply is expected and the other
// fields are not compared; for Kind::Bad only the kind is.
struct LineCase {
    std::string line;
    bool comment;
    Kind kind;
    std::uint16_t seq;
    std::int32_t number;
    std::string description;
};

// Sequence numbers run from 1 to 65535 and numbers span the signed 32-bit range, with no plus
// sign. One blank separates fields. After an error number, one blank is the separator and the rest
// is kept as it stands, so two blanks leave one at the front of the description. A trailing blank
// is accepted after an error number but not after "ok".
const std::vector<LineCase> lineCases = {
    {"1 ok", false, Kind::Ok, 1, 0, ""},
    {"65535 ok 12", false, Kind::Ok, 65535, 12, ""},
    {"7 ok -2147483648", false, Kind::Ok, 7, INT32_MIN, ""},
    {"7 ok 2147483647", false, Kind::Ok, 7, INT32_MAX, ""},
    {"3 err -2147220736 unknown command", false, Kind::Err, 3, -2147220736, "unknown command"},
    {"3 err 5", false, Kind::Err, 3, 5, ""},
    {"3 err 5 ", false, Kind::Err, 3, 5, ""},
    {"3 err 5  two  blanks ", false, Kind::Err, 3, 5, " two  blanks "},
    {"# any diagnostics \x01\xff", true, Kind::Bad, 0, 0, ""},
    {"", false, Kind::Bad, 0, 0, ""},
    {"ok", false, Kind::Bad, 0, 0, ""},
    {"0 ok", false, Kind::Bad, 0, 0, ""},
    {"65536 ok", false, Kind::Bad, 0, 0, ""},
    {"-1 ok", false, Kind::Bad, 0, 0, ""},
    {"+1 ok", false, Kind::Bad, 0, 0, ""},
    {"1 ok ", false, Kind::Bad, 0, 0, ""},
    {"1 ok 2147483648", false, Kind::Bad, 0, 0, ""},
    {"1 ok -2147483649", false, Kind::Bad, 0, 0, ""},
    {"1 ok +5", false, Kind::Bad, 0, 0, ""},
    {"1 ok 5 6", false, Kind::Bad, 0, 0, ""},
    {"1 ok 0x10", false, Kind::Bad, 0, 0, ""},
    {"1  ok", false, Kind::Bad, 0, 0, ""},
    {"1 OK", false, Kind::Bad, 0, 0, ""},
    {"1 err", false, Kind::Bad, 0, 0, ""},
    {"1 err x text", false, Kind::Bad, 0, 0, ""},
    {"1 err 99999999999 text", false, Kind::Bad, 0, 0, ""},
    {"1 err 5 bell\x07", false, Kind::Bad, 0, 0, ""},
    {"1 ok\t5", false, Kind::Bad, 0, 0, ""},
    {"1 ok 5\xe9", false, Kind::Bad, 0, 0, ""},
};

class ReplyLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReplyLine, IsReadAsItsForm) {
    const LineCase& c = GetParam();
    const auto reply = ReplyParser::parseLine(c.line);
    // This has to be an assertion, since the lines below dereference the reply.
    ASSERT_EQ(reply.has_value(), !c.comment);
    if (c.comment)
        return;
    EXPECT_EQ(reply->kind, c.kind);
    if (c.kind == Kind::Bad)
        return;
    EXPECT_EQ(reply->seq, c.seq);
    EXPECT_EQ(reply->number, c.number);
    EXPECT_EQ(reply->description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReplyLine, testing::ValuesIn(lineCases));

// Stops at the first empty result from next(). A comment line must therefore be passed over inside
// next(), or the replies behind it would be left unread.
std::vector<Reply> drain(ReplyParser& parser) {
    std::vector<Reply> replies;
    while (auto reply = parser.next())
        replies.push_back(*reply);
    return replies;
}

// Writes each reply as kind:seq:number:description|, with the kind as its enum value, so "2 ok 5"
// becomes "0:2:5:|". Whole sequences can then be compared as one string.
std::string summary(const std::vector<Reply>& replies) {
    std::string text;
    for (const Reply& reply : replies)
        text += std::to_string(static_cast<int>(reply.kind)) + ":" + std::to_string(reply.seq) +
                ":" + std::to_string(reply.number) + ":" + reply.description + "|";
    return text;
}

TEST(ReplyParser, GivesTheSameRepliesHoweverTheBytesAreCut) {
    // Mixes both line endings, a comment, a line that is too long, an empty line and an unfinished
    // one. The long and the empty line each give one Bad reply, the comment gives none, and "5 o"
    // gives none because its LF never comes.
    const std::string stream =
        "1 ok\r\n# hi\n2 ok 5\n" + std::string(250, 'z') + "\n3 err 7 no luck\r\n\r\n4 ok 1\n5 o";
    ReplyParser whole;
    whole.feed(stream);
    const std::string expected = summary(drain(whole));
    EXPECT_EQ(expected, "0:1:0:|0:2:5:|2:0:0:|1:3:7:no luck|2:0:0:|0:4:1:|");

    // Chunks of one byte cut at every possible place, between CR and LF too. Draining after each
    // feed also checks that no reply comes out early or twice.
    for (std::size_t size = 1; size <= 7; ++size) {
        ReplyParser parser;
        std::vector<Reply> replies;
        for (std::size_t at = 0; at < stream.size(); at += size) {
            parser.feed(std::string_view(stream).substr(at, size));
            for (Reply& reply : drain(parser))
                replies.push_back(reply);
        }
        EXPECT_EQ(summary(replies), expected) << "chunks of " << size;
    }
}

TEST(ReplyParser, TakesExactlyTwoHundredBytesBeforeTheLf) {
    // Five bytes of "1 ok ", 190 zeros and five digits make 200. The leading zeros fill the line
    // without taking the number out of range.
    const std::string value = "1 ok " + std::string(195 - 5, '0') + "12345";
    ASSERT_EQ(value.size(), 200u);
    struct Case {
        std::string bytes;
        Kind kind;
    };
    // The CR counts towards the limit, so the same 200 bytes pass with a bare LF and fail with CR
    // LF, which puts 201 bytes before the LF.
    for (const Case& c : {Case{value + "\n", Kind::Ok}, Case{value + "\r\n", Kind::Bad},
                          Case{value + "0\n", Kind::Bad}}) {
        ReplyParser parser;
        parser.feed(c.bytes);
        const auto replies = drain(parser);
        // A line that is too long gives one Bad reply and is not split into several.
        ASSERT_EQ(replies.size(), 1u) << c.bytes.size();
        EXPECT_EQ(replies[0].kind, c.kind) << c.bytes.size();
    }
}

TEST(ReplyParser, ForgetsAHalfLineOnReset) {
    ReplyParser parser;
    parser.feed("1 o");
    // Without the reset the two pieces would join into "1 o2 ok 3", which is no valid reply.
    parser.reset();
    parser.feed("2 ok 3\n");
    EXPECT_EQ(summary(drain(parser)), "0:2:3:|");
}

TEST(RequestLine, IsSeqVerbArgumentsAndLf) {
    EXPECT_EQ(requestLine(1, "hello", "1"), "1 hello 1\n");
    EXPECT_EQ(requestLine(65535, "cmd", "2 0 dir 2,1"), "65535 cmd 2 0 dir 2,1\n");
    EXPECT_EQ(nextSeq(1), 2);
    EXPECT_EQ(nextSeq(65534), 65535);
    // The count wraps to 1, not 0, because a reply with sequence number 0 is rejected as Bad.
    EXPECT_EQ(nextSeq(65535), 1);
}

} // namespace
} // namespace stiromat::protocol

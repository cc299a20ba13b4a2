// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/ReplyParser.h"

#include "protocol/Decimal.h"

#include <vector>

namespace stiromat::protocol {

namespace {

// The protocol is ASCII text; a control byte or one above 126 inside a
// reply means the stream is not speaking it.
bool printable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126)
            return false;
    }
    return true;
}

} // namespace

void ReplyParser::feed(std::string_view bytes) {
    std::vector<LineReader::Line> lines;
    reader_.feed(bytes, lines);
    for (const LineReader::Line& line : lines) {
        std::optional<Reply> reply = line.overlong ? Reply{} : parseLine(line.text);
        if (!reply)
            continue;
        // A run of bad lines fails one request, not one request each, and a
        // flood of junk cannot pile up here.
        if (reply->kind == Reply::Kind::Bad && !replies_.empty() &&
            replies_.back().kind == Reply::Kind::Bad)
            continue;
        replies_.push_back(std::move(*reply));
    }
}

void ReplyParser::dropReplies() {
    replies_.clear();
}

std::optional<Reply> ReplyParser::next() {
    if (replies_.empty())
        return std::nullopt;
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

void ReplyParser::reset() {
    reader_.reset();
    replies_.clear();
}

std::optional<Reply> ReplyParser::parseLine(std::string_view line) {
    if (line.starts_with('#'))
        return std::nullopt;
    const Reply bad{};
    const auto seqEnd = line.find(' ');
    if (!printable(line) || seqEnd == std::string_view::npos)
        return bad;
    const auto seq = decimalField<std::uint16_t>(line.substr(0, seqEnd));
    if (!seq || *seq == 0)
        return bad;

    const std::string_view rest = line.substr(seqEnd + 1);
    const auto verbEnd = rest.find(' ');
    const std::string_view verb = rest.substr(0, verbEnd);
    const bool hasArguments = verbEnd != std::string_view::npos;
    const std::string_view arguments = hasArguments ? rest.substr(verbEnd + 1) : std::string_view();

    Reply reply;
    reply.seq = *seq;
    if (verb == "ok") {
        reply.kind = Reply::Kind::Ok;
        if (!hasArguments)
            return reply;
        const auto value = decimalField<std::int32_t>(arguments);
        if (!value)
            return bad;
        reply.number = *value;
        return reply;
    }
    if (verb == "err" && hasArguments) {
        // The description is the rest of the line and may be empty, with or
        // without the blank before it.
        const auto codeEnd = arguments.find(' ');
        const auto code = decimalField<std::int32_t>(arguments.substr(0, codeEnd));
        if (!code)
            return bad;
        reply.kind = Reply::Kind::Err;
        reply.number = *code;
        if (codeEnd != std::string_view::npos)
            reply.description = std::string(arguments.substr(codeEnd + 1));
        return reply;
    }
    return bad;
}

} // namespace stiromat::protocol

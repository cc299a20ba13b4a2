// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PeerSession.h"

#include "protocol/Decimal.h"

#include <cstdint>
#include <stdexcept>

namespace stiromat::peer {

namespace {

using protocol::decimalField;

// Turns one request line into one reply. The sequence number is cut off first, then the verb, and
// what is left goes to perform, which checks the arguments and calls the simulator. A refusal is
// thrown as std::invalid_argument, which answer turns into an err reply under the same number.
template <typename Number> Number argument(std::string_view text) {
    const auto number = decimalField<Number>(text);
    if (!number)
        throw std::invalid_argument("bad argument");
    return *number;
}

} // namespace

PeerSession::PeerSession(sim::Simulator& simulator) : simulator_(simulator) {}

std::string PeerSession::answer(std::string_view line, std::chrono::milliseconds now) {
    if (!line.empty() && line.front() == '#')
        return {};
    const auto seqEnd = line.find(' ');
    const auto seq = decimalField<std::uint16_t>(line.substr(0, seqEnd));
    if (!seq || *seq == 0)
        return "# bad request line dropped\n";
    // A bare sequence number is a request still, one without a verb.
    const std::string_view rest =
        seqEnd == std::string_view::npos ? std::string_view() : line.substr(seqEnd + 1);
    // For "7 cmd 1 2 go on" the verb is "cmd" and the arguments are "1 2 go on". With two spaces
    // after the 7 the verb is empty, and the request is refused as unknown.
    const auto verbEnd = rest.find(' ');
    const std::string_view verb = rest.substr(0, verbEnd);
    const std::string_view arguments =
        verbEnd == std::string_view::npos ? std::string_view() : rest.substr(verbEnd + 1);

    const std::string prefix = std::to_string(*seq) + " ";
    try {
        const std::int32_t value = perform(verb, arguments, now);
        return prefix + "ok " + std::to_string(value) + "\n";
    } catch (const std::invalid_argument& rejected) {
        return prefix + "err " + std::to_string(sim::Simulator::RejectCode) + " " +
               rejected.what() + "\n";
    }
}

std::string PeerSession::overlongNotice() {
    return "# overlong line dropped\n";
}

std::int32_t PeerSession::perform(std::string_view verb, std::string_view arguments,
                                  std::chrono::milliseconds now) {
    // The peer tells its own version; whether it suits is the library's call.
    if (verb == "hello") {
        // Called for its throw alone: a hello without a readable number is refused before it can
        // count as heard.
        argument<std::int32_t>(arguments);
        simulator_.heard(now);
        return ProtocolVersion;
    }
    if (verb == "value")
        return simulator_.value(argument<std::int32_t>(arguments), now);
    if (verb == "kind") {
        simulator_.selectKind(argument<std::int16_t>(arguments), now);
        return 0;
    }
    if (verb == "cmd") {
        const auto firstEnd = arguments.find(' ');
        // Without a first space this search starts at npos and finds nothing, so the one check
        // below catches either space missing.
        const auto secondEnd = arguments.find(
            ' ', firstEnd == std::string_view::npos ? std::string_view::npos : firstEnd + 1);
        if (secondEnd == std::string_view::npos)
            throw std::invalid_argument("bad argument");
        // Both numbers must parse but go no further. In "1 2 go on" the spaces are at 1 and 3, so
        // the second number is 3 - 1 - 1 = 1 character long and the command is "go on".
        argument<std::int32_t>(arguments.substr(0, firstEnd));
        argument<std::int32_t>(arguments.substr(firstEnd + 1, secondEnd - firstEnd - 1));
        return simulator_.command(std::string(arguments.substr(secondEnd + 1)), now);
    }
    throw std::invalid_argument("unknown request");
}

} // namespace stiromat::peer

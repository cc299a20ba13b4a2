// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary topics and messages, as anyone allowed to publish to the
// event's broker might send them, to the stations' live-run decoder: it
// may not crash or hang; it gives a live run or the reason why not, never
// both; a run it gives is the one of the station its topic names, with a
// name no longer than a game's box takes, whole seconds and points not
// below zero, and it reads the same from its own message. The input is
// the event's name, the topic and the message, the first two each ended by
// a line feed.

#include "base/PlayerBoxes.h"
#include "stations/LiveMessage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace stiromat::stations;

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype eventEnd = input.indexOf('\n');
    if (eventEnd < 0)
        return 0;
    const qsizetype topicEnd = input.indexOf('\n', eventEnd + 1);
    if (topicEnd < 0)
        return 0;
    // An event's name comes from a command line, which holds no NUL.
    const std::string event = input.left(eventEnd).toStdString();
    if (event.find('\0') != std::string::npos)
        return 0;
    const QByteArray topic = input.mid(eventEnd + 1, topicEnd - eventEnd - 1);
    const QByteArray payload = input.mid(topicEnd + 1);

    const LiveMessage::Reading reading = LiveMessage::decode(topic, payload, event);
    check(reading.run.has_value() == reading.fault.isEmpty());
    if (!reading.run)
        return 0;
    const LiveRun& run = *reading.run;
    check(static_cast<std::size_t>(payload.size()) <= LiveMessage::LargestMessage);
    check(LiveMessage::isLiveTopic(topic, event));
    check(topic.toStdString() == LiveMessage::topic(event, run.station));
    check(!run.station.empty() && !run.name.empty());
    check(stiromat::characterCount(run.name) <= stiromat::PlayerBoxes::NameLength);
    check(run.seconds >= 0 && run.points >= 0);
    const QByteArray again = LiveMessage::encode(run);
    // Written out in full, a name may take more room than it was sent in.
    if (static_cast<std::size_t>(again.size()) <= LiveMessage::LargestMessage) {
        const LiveMessage::Reading reread = LiveMessage::decode(topic, again, event);
        check(reread.run.has_value() && *reread.run == run);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary topics and messages, as anyone allowed to publish to the
// event's broker might send them, to the stations' run-message decoder:
// it may not crash or hang; it gives a run or the reason why not, never
// both; a run it gives is the one its topic names, with every field filled
// in, scored as the game scores it and without an address, and it reads
// the same from its own message; a station's presence comes only from the
// event's stations topic, in one of its two words. The input is the event's
// name, the topic and the message, the first two each ended by a line feed.

#include "base/RunScore.h"
#include "stations/RunMessage.h"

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

void checkRun(const QByteArray& topic, const QByteArray& payload, const std::string& event) {
    const RunMessage::Reading reading = RunMessage::decode(topic, payload, event);
    check(reading.run.has_value() == reading.fault.isEmpty());
    if (!reading.run)
        return;
    const stiromat::event::Run& run = *reading.run;
    check(static_cast<std::size_t>(payload.size()) <= RunMessage::LargestMessage);
    check(topic.toStdString() == RunMessage::runTopic(event, run.station, run.runId));
    check(!run.runId.empty() && !run.station.empty() && !run.name.empty() && !run.finished.empty());
    check(run.streetAndNumber.empty() && run.postcodeAndTown.empty());
    check(run.seconds >= 0 && run.points >= 0);
    check(stiromat::runScore(static_cast<double>(run.seconds), static_cast<double>(run.points)) ==
          run.score);
    const QByteArray again = RunMessage::encode(run);
    // Written out in full, a number may take more room than it was sent in.
    if (static_cast<std::size_t>(again.size()) <= RunMessage::LargestMessage) {
        const RunMessage::Reading reread = RunMessage::decode(topic, again, event);
        check(reread.run.has_value() && *reread.run == run);
    }
}

void checkPresence(const QByteArray& topic, const QByteArray& payload, const std::string& event) {
    const auto presence = RunMessage::decodePresence(topic, payload, event);
    if (!presence)
        return;
    check(topic.toStdString() == RunMessage::stationTopic(event, presence->station));
    check(payload == (presence->online ? RunMessage::Online : RunMessage::Offline));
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
    checkRun(topic, payload, event);
    checkPresence(topic, payload, event);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace stiromat::stations {

// A station's run while it goes on, as the audience may follow it: the
// station, the player's name, the seconds and penalty points so far, and
// whether it still goes on or how it ended. Nothing else of the player.
struct LiveRun {
    enum class State { Driving, Finished, Stopped };

    std::string station;
    std::string name;
    std::int64_t seconds = 0;
    std::int64_t points = 0;
    State state = State::Driving;

    bool operator==(const LiveRun&) const = default;
};

// The live run as it travels: stiromat/EVENT/live/STATION holds the
// station's run as JSON (station, name, seconds, points, and a state of
// "driving", "finished" or "stopped"), sent with QoS 0 and not retained:
// it is worth something only while it is new. What comes from the network
// is read with suspicion: a message that is too large, not JSON, short of
// a field, with a name longer than the game's box takes or under another
// station's topic is refused with the reason. Sending is the client's.
namespace LiveMessage {

inline constexpr std::size_t LargestMessage = 4096;

std::string topic(const std::string& event, const std::string& station);
std::string filter(const std::string& event);
// Whether the topic is one of the event's live topics, however it reads.
bool isLiveTopic(const QByteArray& topic, const std::string& event);

QByteArray encode(const LiveRun& run);

struct Reading {
    std::optional<LiveRun> run;
    QString fault;
};
Reading decode(const QByteArray& topic, const QByteArray& payload, const std::string& event);

} // namespace LiveMessage

} // namespace stiromat::stations

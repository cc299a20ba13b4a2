// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace stiromat::stations {

// A finished run as it travels between stations, and the topics it
// travels on: stiromat/EVENT/runs/STATION/RUNID holds one run as JSON
// (run id, station, name, seconds, points, score, finished), never the
// address; stiromat/EVENT/stations/STATION says "online" or "offline".
// What comes from the network is read with suspicion: a message that is
// too large, not JSON, short of a field, with a name longer than the game's
// box takes, wrongly scored or under another station's topic is refused
// with the reason. A name from an older record that is longer goes clipped
// to that length, so that every run a station has can be sent. Sending is
// the client's.
namespace RunMessage {

// Larger messages are not read at all; a run's message, with the longest
// name a game takes written in the longest way JSON has, is a fraction of
// it.
inline constexpr std::size_t LargestMessage = 4096;

inline constexpr const char* Online = "online";
inline constexpr const char* Offline = "offline";

std::string runTopic(const std::string& event, const std::string& station,
                     const std::string& runId);
std::string runsFilter(const std::string& event);
std::string stationTopic(const std::string& event, const std::string& station);
// Where a station knocks before it goes by its name, and where the one that
// holds the name answers (NameClaim): below the station's own topic, where
// only that station's user may read and write.
std::string knockTopic(const std::string& event, const std::string& station);
std::string answerTopic(const std::string& event, const std::string& station);
std::string stationsFilter(const std::string& event);

// The run's message: names and scores, no street, no postcode.
QByteArray encode(const event::Run& run);

// A run read from a message of the event's runs topic, or why not.
struct Reading {
    std::optional<event::Run> run;
    QString fault;
};
Reading decode(const QByteArray& topic, const QByteArray& payload, const std::string& event);

// The station a message of the event's stations topic is about, with its
// state; nothing for anything else.
struct Presence {
    std::string station;
    bool online = false;
};
std::optional<Presence> decodePresence(const QByteArray& topic, const QByteArray& payload,
                                       const std::string& event);

} // namespace RunMessage

} // namespace stiromat::stations

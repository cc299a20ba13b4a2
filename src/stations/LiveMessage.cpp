// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/LiveMessage.h"

#include "base/PlayerBoxes.h"
#include "language/Catalogue.h"
#include "stations/MessageFields.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace stiromat::stations::LiveMessage {

namespace {

// Turns a live run into the JSON message that goes to the broker, and reads one back. encode and
// decode share the States table, so a state has the same word both ways. decode checks in a fixed
// order: size, topic, JSON, fields, name length, and last the station against the topic. The first
// check that fails ends the reading with its reason, and a run is given only when every check has
// passed.
constexpr std::array<std::pair<LiveRun::State, const char*>, 3> States{{
    {LiveRun::State::Driving, "driving"},
    {LiveRun::State::Finished, "finished"},
    {LiveRun::State::Stopped, "stopped"},
}};

const char* wordOf(LiveRun::State state) {
    for (const auto& [known, word] : States)
        if (known == state)
            return word;
    // Reached only for a state the table lacks, which then goes out as "driving": a new state
    // needs a row in States.
    return States.front().second;
}

std::optional<LiveRun::State> stateOf(const QJsonValue& value) {
    for (const auto& [state, word] : States)
        if (value.isString() && value.toString() == QLatin1String(word))
            return state;
    return std::nullopt;
}

} // namespace

std::string topic(const std::string& event, const std::string& station) {
    return "stiromat/" + event + "/live/" + station;
}

// The + stands for exactly one level, the single level that decode asks of a topic.
std::string filter(const std::string& event) {
    return "stiromat/" + event + "/live/+";
}

// Tests the prefix only: for the event "e", stiromat/e/live/a/b passes here and is refused later
// by decode.
bool isLiveTopic(const QByteArray& topic, const std::string& event) {
    return topic.startsWith(QByteArray::fromStdString("stiromat/" + event + "/live/"));
}

// The name is clipped to the same NameLength that decode checks, so a long name is shortened here
// and not refused by the reader.
QByteArray encode(const LiveRun& run) {
    const QJsonObject object{
        {"station", QString::fromStdString(run.station)},
        {"name", QString::fromStdString(clipped(run.name, PlayerBoxes::NameLength))},
        {"seconds", static_cast<qint64>(run.seconds)},
        {"points", static_cast<qint64>(run.points)},
        {"state", QLatin1String(wordOf(run.state))}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Reading decode(const QByteArray& topic, const QByteArray& payload, const std::string& event) {
    // Comes before the parsing, so that an oversized payload is never parsed; 4096 bytes exactly
    // still pass.
    if (static_cast<std::size_t>(payload.size()) > LargestMessage)
        return {std::nullopt, language::translate("RunMessage", "larger than 4 KiB")};
    const auto levels = MessageFields::levelsOf(topic, event, "live", 1);
    if (!levels)
        return {std::nullopt, language::translate("LiveMessage", "not a live run's topic")};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, language::translate("RunMessage", "not JSON")};
    const QJsonObject object = document.object();

    // A missing key reads as an undefined value, which the helpers refuse like one of the wrong
    // type, so one test below covers both.
    const auto station = MessageFields::text(object["station"]);
    const auto name = MessageFields::text(object["name"]);
    const auto seconds = MessageFields::count(object["seconds"]);
    const auto points = MessageFields::count(object["points"]);
    const auto state = stateOf(object["state"]);
    if (!station || !name || !seconds || !points || !state)
        return {std::nullopt, language::translate("RunMessage", "a field is missing or wrong")};
    if (characterCount(*name) > PlayerBoxes::NameLength)
        return {std::nullopt, language::translate("RunMessage", "a name longer than a game takes")};
    // A payload that says station "a" under .../live/b is refused here.
    if ((*levels)[0] != QByteArray::fromStdString(*station))
        return {std::nullopt, language::translate("LiveMessage", "under another station's topic")};
    return {LiveRun{*station, *name, *seconds, *points, *state}, {}};
}

} // namespace stiromat::stations::LiveMessage

// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/RunMessage.h"

#include "language/Catalogue.h"
#include "stations/MessageFields.h"

#include "base/PlayerBoxes.h"
#include "base/RunScore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace stiromat::stations::RunMessage {

using MessageFields::count;
using MessageFields::text;

// Builds the event's topics and turns runs to and from their JSON messages. The topic functions
// and the two decoders must agree on the order of levels, as decode() compares the levels with the
// fields that encode() wrote. decode() goes from cheap tests to dear ones, size, topic, JSON,
// fields and then score, and stops at the first fault, so a run it returns has passed them all.
std::string runTopic(const std::string& event, const std::string& station,
                     const std::string& runId) {
    return "stiromat/" + event + "/runs/" + station + "/" + runId;
}

std::string runsFilter(const std::string& event) {
    // Each "+" stands for exactly one level, here the station and the run id, so a level added to
    // runTopic() would no longer match.
    return "stiromat/" + event + "/runs/+/+";
}

std::string stationTopic(const std::string& event, const std::string& station) {
    return "stiromat/" + event + "/stations/" + station;
}

std::string knockTopic(const std::string& event, const std::string& station) {
    return stationTopic(event, station) + "/knock";
}

std::string answerTopic(const std::string& event, const std::string& station) {
    return stationTopic(event, station) + "/here";
}

std::string stationsFilter(const std::string& event) {
    // One level only, so the knock and answer topics, which lie one level deeper, do not reach a
    // subscriber to this filter.
    return "stiromat/" + event + "/stations/+";
}

QByteArray encode(const event::Run& run) {
    const QJsonObject object{
        {"run_id", QString::fromStdString(run.runId)},
        {"station", QString::fromStdString(run.station)},
        // A name from before the boxes had their limit
        // goes as the board takes it.
        {"name", QString::fromStdString(clipped(run.name, PlayerBoxes::NameLength))},
        {"seconds", static_cast<qint64>(run.seconds)},
        {"points", static_cast<qint64>(run.points)},
        {"score", run.score},
        {"finished", QString::fromStdString(run.finished)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Reading decode(const QByteArray& topic, const QByteArray& payload, const std::string& event) {
    // Tested before parsing, so an oversized payload costs no JSON work: 4096 bytes pass, 4097 do
    // not.
    if (static_cast<std::size_t>(payload.size()) > LargestMessage)
        return {std::nullopt, language::translate("RunMessage", "larger than 4 KiB")};
    const auto parts = MessageFields::levelsOf(topic, event, "runs", 2);
    if (!parts)
        return {std::nullopt, language::translate("RunMessage", "not a run's topic")};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, language::translate("RunMessage", "not JSON")};
    const QJsonObject object = document.object();

    const auto runId = text(object["run_id"]);
    const auto station = text(object["station"]);
    const auto name = text(object["name"]);
    const auto seconds = count(object["seconds"]);
    const auto points = count(object["points"]);
    const QJsonValue score = object["score"];
    const auto finished = text(object["finished"]);
    // The test is whether a value was read, not what it is: a count that holds 0 is present.
    if (!runId || !station || !name || !seconds || !points || !finished || !score.isDouble())
        return {std::nullopt, language::translate("RunMessage", "a field is missing or wrong")};
    // The time is parsed only to check it; the run keeps the text as it came.
    if (!QDateTime::fromString(QString::fromStdString(*finished), Qt::ISODateWithMs).isValid())
        return {std::nullopt, language::translate("RunMessage", "a field is missing or wrong")};
    if (characterCount(*name) > PlayerBoxes::NameLength)
        return {std::nullopt, language::translate("RunMessage", "a name longer than a game takes")};
    // The message names its station and run twice, in topic and payload. One under runs/A/1 that
    // says station B is refused, so that a station cannot enter runs in another's name.
    if ((*parts)[0] != QByteArray::fromStdString(*station) ||
        (*parts)[1] != QByteArray::fromStdString(*runId))
        return {std::nullopt,
                language::translate("RunMessage", "under another station's or run's topic")};
    // The score is worked out again from seconds and points and compared as a double, without
    // rounding: 10.5 where 10 is expected is refused, not cut to fit.
    const auto expected = runScore(static_cast<double>(*seconds), static_cast<double>(*points));
    if (!expected || score.toDouble() != static_cast<double>(*expected))
        return {std::nullopt, language::translate("RunMessage", "a score that does not add up")};

    event::Run run;
    run.runId = *runId;
    run.station = *station;
    run.name = *name;
    run.seconds = *seconds;
    run.points = *points;
    run.score = *expected;
    run.finished = *finished;
    return {run, {}};
}

std::optional<Presence> decodePresence(const QByteArray& topic, const QByteArray& payload,
                                       const std::string& event) {
    const auto parts = MessageFields::levelsOf(topic, event, "stations", 1);
    if (!parts || (payload != Online && payload != Offline))
        return std::nullopt;
    // Past the test above the payload is exactly one of the two words, so what is not Online is
    // Offline.
    return Presence{(*parts)[0].toStdString(), payload == Online};
}

} // namespace stiromat::stations::RunMessage

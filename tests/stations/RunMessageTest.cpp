// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/RunMessage.h"
#include "stations/BrokerAddress.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace stiromat::stations {
namespace {

event::Run sampleRun() {
    return {"6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab",
            "hall-2",
            "Anna",
            "Dorpsstraat 1",
            "1234 AB Orn",
            95,
            20,
            885,
            "2026-05-04T09:30:12.345Z"};
}

QByteArray topicOf(const event::Run& run) {
    return QByteArray::fromStdString(RunMessage::runTopic("fair", run.station, run.runId));
}

TEST(RunMessage, CarriesNamesAndScoresButNeverTheAddress) {
    const event::Run run = sampleRun();
    const QByteArray message = RunMessage::encode(run);
    EXPECT_FALSE(message.contains("Dorpsstraat"));
    EXPECT_FALSE(message.contains("1234 AB"));
    const RunMessage::Reading reading = RunMessage::decode(topicOf(run), message, "fair");
    ASSERT_TRUE(reading.run) << reading.fault.toStdString();
    event::Run expected = run;
    expected.streetAndNumber.clear();
    expected.postcodeAndTown.clear();
    EXPECT_EQ(*reading.run, expected);
}

// A message as a station would send it, changed by the case.
QByteArray changed(const std::function<void(QJsonObject&)>& change) {
    QJsonObject object = QJsonDocument::fromJson(RunMessage::encode(sampleRun())).object();
    change(object);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

struct BadMessage {
    const char* what;
    QByteArray topic;
    QByteArray payload;
};

TEST(RunMessage, RefusesWhatDoesNotReadAsARun) {
    const QByteArray topic = topicOf(sampleRun());
    const std::vector<BadMessage> cases = {
        {"not JSON", topic, "<run>885</run>"},
        {"a JSON array", topic, "[1,2,3]"},
        {"over 4 KiB", topic,
         changed([](QJsonObject& o) { o["name"] = QString(4200, QChar('A')); })},
        {"no name", topic, changed([](QJsonObject& o) { o.remove("name"); })},
        {"no finish time", topic, changed([](QJsonObject& o) { o.remove("finished"); })},
        {"a finish time that is none", topic,
         changed([](QJsonObject& o) { o["finished"] = "yesterday"; })},
        {"seconds as text", topic, changed([](QJsonObject& o) { o["seconds"] = "95"; })},
        {"negative points", topic, changed([](QJsonObject& o) { o["points"] = -10; })},
        {"a score that does not add up", topic, changed([](QJsonObject& o) { o["score"] = 999; })},
        {"a score past the game's range", topic, changed([](QJsonObject& o) {
             o["seconds"] = 0;
             o["points"] = 900000;
             o["score"] = -899000;
         })},
        {"another station's topic", topic,
         changed([](QJsonObject& o) { o["station"] = "hall-3"; })},
        {"another run's topic", topic,
         changed([](QJsonObject& o) { o["run_id"] = "someone-else"; })},
        // The same run a second time, under an id that differs from its
        // topic's only after a NUL.
        {"a run id longer than its topic's", topic,
         changed([](QJsonObject& o) { o["run_id"] = o["run_id"].toString() + QChar(0) + "x"; })},
        {"a station longer than its topic's", topic,
         changed([](QJsonObject& o) { o["station"] = o["station"].toString() + QChar(0) + "x"; })},
        {"a name longer than a game's box takes", topic,
         changed([](QJsonObject& o) { o["name"] = QString(61, QChar(0x00EB)); })},
        {"another event", QByteArray(topic).replace("/fair/", "/fete/"),
         RunMessage::encode(sampleRun())},
        {"a topic too deep", topic + "/more", RunMessage::encode(sampleRun())},
    };
    for (const BadMessage& bad : cases) {
        const RunMessage::Reading reading = RunMessage::decode(bad.topic, bad.payload, "fair");
        EXPECT_FALSE(reading.run) << bad.what;
        EXPECT_FALSE(reading.fault.isEmpty()) << bad.what;
    }
}

TEST(RunMessage, PresenceIsOnlineOrOfflineOfOneStation) {
    const auto online =
        RunMessage::decodePresence("stiromat/fair/stations/hall-2", "online", "fair");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->station, "hall-2");
    EXPECT_TRUE(online->online);
    EXPECT_FALSE(RunMessage::decodePresence("stiromat/fair/stations/hall-2", "maybe", "fair"));
    EXPECT_FALSE(RunMessage::decodePresence("stiromat/fair/stations/a/b", "online", "fair"));
}

TEST(BrokerAddress, ReadsWhatTheOrganiserWrites) {
    QString problem;
    EXPECT_EQ(parseBrokerAddress("mqtt://hall-2@broker.local", problem),
              (BrokerAddress{false, "hall-2", "broker.local", 1883}));
    EXPECT_EQ(parseBrokerAddress("mqtts://10.0.0.5:8884", problem),
              (BrokerAddress{true, "", "10.0.0.5", 8884}));
    for (const char* bad : {"http://broker", "mqtt://", "mqtt://a:secret@broker",
                            "mqtt://broker/path", "broker:1883"}) {
        problem.clear();
        EXPECT_FALSE(parseBrokerAddress(bad, problem)) << bad;
        EXPECT_FALSE(problem.isEmpty()) << bad;
    }
    problem.clear();
    parseBrokerAddress("mqtt://a:secret@broker", problem);
    EXPECT_TRUE(problem.contains("STIROMAT_BROKER_PASSWORD"));
}

} // namespace
} // namespace stiromat::stations

// SPDX-License-Identifier: GPL-3.0-or-later
// The live run's message, read with suspicion, and how a station follows
// its game's run to say what changed and nothing else.
#include "stations/LiveMessage.h"
#include "stations/LiveWatch.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace stiromat::stations {
namespace {

// The valid run the message tests start from. Its station matches the last part of the topic
// below, so a case that changes one of the two makes them disagree.
const LiveRun Anna{"hall-2", "Anna", 42, 20, LiveRun::State::Driving};
const QByteArray AnnasTopic = "stiromat/fair/live/hall-2";

TEST(LiveMessage, CarriesTheRunGoingOnUnderItsStationsTopic) {
    EXPECT_EQ(LiveMessage::topic("fair", "hall-2"), AnnasTopic.toStdString());
    for (const LiveRun::State state :
         {LiveRun::State::Driving, LiveRun::State::Finished, LiveRun::State::Stopped}) {
        LiveRun run = Anna;
        run.state = state;
        // Markup, an ampersand and quotes have to come back character for character: the
        // comparison below fails if encoding or decoding strips or escapes any of them for good.
        run.name = "<b>Anna</b> & \"Bram\"";
        const LiveMessage::Reading reading =
            LiveMessage::decode(AnnasTopic, LiveMessage::encode(run), "fair");
        // Stops here when decoding refused the message, since the next line dereferences the
        // optional.
        ASSERT_TRUE(reading.run) << reading.fault.toStdString();
        EXPECT_EQ(*reading.run, run);
    }
    // The longest name a game's box takes goes whole.
    LiveRun longest = Anna;
    longest.name.clear();
    // Each turn adds one ë, two bytes in UTF-8, so the name ends at 60 characters but 120 bytes.
    // It must pass, which means the limit cannot be 60 bytes; 61 of the same character are refused
    // in the next test.
    for (int i = 0; i < 60; ++i)
        longest.name += "\xc3\xab";
    EXPECT_TRUE(LiveMessage::decode(AnnasTopic, LiveMessage::encode(longest), "fair").run);
}

// Takes Anna's encoded message apart, lets the caller alter the object and writes it out again.
// Everything left alone stays as the encoder wrote it, so a case built here differs from an
// accepted message only by its change.
QByteArray changed(const std::function<void(QJsonObject&)>& change) {
    QJsonObject object = QJsonDocument::fromJson(LiveMessage::encode(Anna)).object();
    change(object);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(LiveMessage, RefusesWhatDoesNotReadAsALiveRun) {
    const struct {
        const char* what;
        QByteArray topic;
        QByteArray payload;
    } cases[] = {
        {"not JSON", AnnasTopic, "driving"},
        {"a JSON array", AnnasTopic, "[42, 20]"},
        {"over 4 KiB", AnnasTopic,
         changed([](QJsonObject& o) { o["name"] = QString(4200, QChar('A')); })},
        {"no name", AnnasTopic, changed([](QJsonObject& o) { o.remove("name"); })},
        {"an empty name", AnnasTopic, changed([](QJsonObject& o) { o["name"] = ""; })},
        {"seconds as text", AnnasTopic, changed([](QJsonObject& o) { o["seconds"] = "42"; })},
        {"part of a second", AnnasTopic, changed([](QJsonObject& o) { o["seconds"] = 4.5; })},
        {"negative points", AnnasTopic, changed([](QJsonObject& o) { o["points"] = -10; })},
        {"a state of no known kind", AnnasTopic,
         changed([](QJsonObject& o) { o["state"] = "flying"; })},
        {"no state", AnnasTopic, changed([](QJsonObject& o) { o.remove("state"); })},
        {"a name longer than a game's box takes", AnnasTopic,
         changed([](QJsonObject& o) { o["name"] = QString(61, QChar(0x00EB)); })},
        {"another station's topic", AnnasTopic,
         changed([](QJsonObject& o) { o["station"] = "hall-3"; })},
        {"a station longer than its topic's", AnnasTopic,
         changed([](QJsonObject& o) { o["station"] = o["station"].toString() + QChar(0) + "x"; })},
        {"another event", "stiromat/fete/live/hall-2", LiveMessage::encode(Anna)},
        {"a topic too deep", AnnasTopic + "/more", LiveMessage::encode(Anna)},
        {"a run's topic", "stiromat/fair/runs/hall-2", LiveMessage::encode(Anna)},
    };
    // A refusal has two halves: no run, and a fault that says why. The station with a NUL in it,
    // "hall-2", NUL, "x", would pass for the topic's "hall-2" if the comparison ended at the NUL,
    // so it has to cover the full length.
    for (const auto& bad : cases) {
        const LiveMessage::Reading reading = LiveMessage::decode(bad.topic, bad.payload, "fair");
        EXPECT_FALSE(reading.run) << bad.what;
        EXPECT_FALSE(reading.fault.isEmpty()) << bad.what;
    }
}

// What the station says at each look at its game, in turn.
struct Step {
    const char* what;
    // Gets the watch that the earlier steps have already used, and returns what it says in answer.
    std::function<std::optional<LiveRun>(LiveWatch&)> step;
    // Empty where the watch must keep silent.
    std::optional<LiveRun> said;
};

// The station stays empty because a look carries none, so the watch has none to report.
LiveRun live(const std::string& name, std::int64_t seconds, std::int64_t points,
             LiveRun::State state = LiveRun::State::Driving) {
    return {{}, name, seconds, points, state};
}

// Holds the look by value, since the step runs long after the temporary it was built from is gone.
std::function<std::optional<LiveRun>(LiveWatch&)> look(LiveWatch::Look seen) {
    return [seen](LiveWatch& watch) { return watch.look(seen); };
}

// The first number in a look tells runs apart, the flag whether one is going. Run 1 ends through
// finished(2, 10), which gives the last seconds and points while the name "Anne" comes from the
// looks before. The next look still shows run 1 going and must not revive it; only number 2 opens
// a new run. Run 3 gets no such call, so its end is read from the flag dropping, with the 7
// seconds last seen.
TEST(LiveWatch, SaysWhatChangedInARunAndItsEndOnceAndNothingAtRest) {
    using State = LiveRun::State;
    const std::vector<Step> steps = {
        {"at rest", look({0, false, "Anna", 0, 0}), std::nullopt},
        {"a name typed at rest", look({0, false, "Anna B", 0, 0}), std::nullopt},
        {"the start", look({1, true, "Anna", 0, 0}), live("Anna", 0, 0)},
        {"nothing new", look({1, true, "Anna", 0, 0}), std::nullopt},
        {"a second", look({1, true, "Anna", 1, 0}), live("Anna", 1, 0)},
        {"penalty points", look({1, true, "Anna", 1, 10}), live("Anna", 1, 10)},
        {"the name corrected", look({1, true, "Anne", 1, 10}), live("Anne", 1, 10)},
        {"kept", [](LiveWatch& w) { return w.finished(2, 10); },
         live("Anne", 2, 10, State::Finished)},
        // The congratulation is open: the game still shows the run going.
        {"a look while it is open", look({1, true, "Anne", 2, 10}), std::nullopt},
        {"the run over", look({1, false, "Anne", 2, 10}), std::nullopt},
        {"closed between runs", [](LiveWatch& w) { return w.stopped(); }, std::nullopt},
        {"the next run", look({2, true, "Bram", 0, 0}), live("Bram", 0, 0)},
        {"closed during it", [](LiveWatch& w) { return w.stopped(); },
         live("Bram", 0, 0, State::Stopped)},
        {"kept after that", [](LiveWatch& w) { return w.finished(5, 0); }, std::nullopt},
        {"a third run", look({3, true, "Cas", 7, 0}), live("Cas", 7, 0)},
        // Ended without being kept: it finished all the same.
        {"it stops going", look({3, false, "Cas", 7, 0}), live("Cas", 7, 0, State::Finished)},
        {"at rest after it", look({3, false, "Cas", 7, 0}), std::nullopt},
    };
    // One watch goes through all the steps, so each expected answer depends on those before it: a
    // step added, removed or moved can change what later ones should say.
    LiveWatch watch;
    // A mismatch does not end the loop, so one wrong answer may bring further failures after it;
    // the first one reported is the place to start.
    for (const Step& step : steps)
        EXPECT_EQ(step.step(watch), step.said) << step.what;
}

} // namespace
} // namespace stiromat::stations

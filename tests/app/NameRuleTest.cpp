// SPDX-License-Identifier: GPL-3.0-or-later
// One rule for names: the game takes as its station, its event's name and
// its broker user exactly the names that tools/event-broker.sh makes a
// station and an event of, and says what a name may hold when it refuses
// one.

#include "app/GameOptions.h"
#include "support/EventBroker.h"
#include "support/TempFolder.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace stiromat {
namespace {

struct NameCase {
    const char* label;
    std::string name;
    bool fits;
};

void PrintTo(const NameCase& given, std::ostream* out) {
    *out << given.label;
}

// The game's verdict on a name as its station, its event's name and its
// broker user: true when it starts.
bool gameTakesStation(const std::string& name) {
    return !GameOptions::read(
                {"stiromat", "--event=e.stiromat", "--station=" + QString::fromStdString(name)})
                .exit;
}
bool gameTakesEvent(const std::string& name) {
    return !GameOptions::read({"stiromat", "--event=e.stiromat", "--station=hall-1",
                               "--broker=mqtt://hall-1@127.0.0.1",
                               "--event-name=" + QString::fromStdString(name)})
                .exit;
}
bool gameTakesUser(const std::string& name) {
    const QString user = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(name)));
    return !GameOptions::read({"stiromat", "--event=e.stiromat", "--station=hall-1",
                               "--broker=mqtt://" + user + "@127.0.0.1"})
                .exit;
}

// The script's verdict on a name as a station and as the event.
test::ScriptRun scriptWith(const std::string& event, const std::string& station) {
    const test::TempFolder folder;
    return test::runEventBrokerScript(
        {"--listen", "127.0.0.1:1883", folder.file("broker"), event, station});
}

class NameRule : public testing::TestWithParam<NameCase> {};

TEST_P(NameRule, TheGameAndTheBrokersScriptGiveTheSameVerdict) {
    const NameCase& c = GetParam();
    const bool station = c.fits && c.name != "scoreboard";
    EXPECT_EQ(gameTakesStation(c.name), station);
    EXPECT_EQ(gameTakesEvent(c.name), c.fits);
    // An empty user is no user: the station's name stands in for it.
    if (!c.name.empty()) {
        EXPECT_EQ(gameTakesUser(c.name), c.fits);
    }

    const test::ScriptRun asStation = scriptWith("fair", c.name);
    EXPECT_EQ(asStation.status, station ? 0 : 2) << asStation.errors;
    const test::ScriptRun asEvent = scriptWith(c.name, "hall-1");
    EXPECT_EQ(asEvent.status, c.fits ? 0 : 2) << asEvent.errors;
}

const std::string Longest(64, 'a');

INSTANTIATE_TEST_SUITE_P(
    Names, NameRule,
    testing::Values(NameCase{"Plain", "hall-1", true},
                    NameCase{"EveryKindOfCharacter", "Hal_2.B-c9", true},
                    NameCase{"Longest", Longest, true}, NameCase{"TooLong", Longest + "a", false},
                    NameCase{"Empty", "", false}, NameCase{"Space", "hall 1", false},
                    NameCase{"Slash", "hall/1", false}, NameCase{"Plus", "hall+", false},
                    NameCase{"Hash", "hall#", false}, NameCase{"Colon", "hall:1", false},
                    NameCase{"NonAscii", "hål-1", false}, NameCase{"Tab", "hall\t1", false},
                    NameCase{"Newline", "hall-1\n", false}, NameCase{"Escape", "\x1b[2J", false},
                    NameCase{"Delete", "hall\x7f", false},
                    NameCase{"TheScoreboardsUser", "scoreboard", true}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST(NameRule, ARefusedNameIsToldWhatANameHolds) {
    const std::string holds = "1 to 64 characters, each a letter from A to Z, a digit, \".\", "
                              "\"_\" or \"-\"";
    const GameOptions station = GameOptions::read({"stiromat", "--event=e", "--station=hal 2"});
    ASSERT_TRUE(station.exit);
    EXPECT_TRUE(
        station.exit->text.contains(QString::fromStdString("--station needs a name of " + holds)))
        << station.exit->text.toStdString();
    const GameOptions user = GameOptions::read(
        {"stiromat", "--event=e", "--station=hall-1", "--broker=mqtt://h%2Fl@broker"});
    ASSERT_TRUE(user.exit);
    EXPECT_TRUE(user.exit->text.contains(
        QString::fromStdString("--broker needs a user (mqtt://USER@HOST) of " + holds)))
        << user.exit->text.toStdString();
    const GameOptions hostName = GameOptions::read({"stiromat", "--event=e"}, {}, "pc hal");
    ASSERT_TRUE(hostName.exit);
    EXPECT_TRUE(hostName.exit->text.contains("host name \"pc hal\""))
        << hostName.exit->text.toStdString();

    EXPECT_NE(scriptWith("fair", "hal 2").errors.find("may hold " + holds), std::string::npos);
    const test::TempFolder folder;
    const test::ScriptRun dutch = test::runEventBrokerScript(
        {"--listen", "127.0.0.1:1883", folder.file("broker"), "fair", "hal 2"},
        {"LANG=nl_NL.UTF-8"});
    EXPECT_NE(dutch.errors.find("mag 1 tot 64 tekens hebben, elk een letter van A tot Z"),
              std::string::npos)
        << dutch.errors;
}

} // namespace
} // namespace stiromat

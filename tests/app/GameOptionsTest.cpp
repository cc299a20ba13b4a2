// SPDX-License-Identifier: GPL-3.0-or-later
// The game's command line: --course in both its forms, Qt's own options
// handed on, and what is refused.

#include "app/GameOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace stiromat {
namespace {

// Feeds command lines to GameOptions::read() and checks which of two outcomes comes back: an exit
// with a status and a text, or the settings to start with. The table covers --course, Qt's options
// and the refusals. The tests after it mostly pass their own environment and host name, to pin
// down where the record, the station and the broker user come from.
struct Case {
    QStringList arguments;
    std::string course;
    QStringList qt;
    std::optional<int> status; // nothing: the game starts
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then show the command line.
void PrintTo(const Case& given, std::ostream* out) {
    *out << given.arguments.join(QLatin1Char(' ')).toStdString();
}

class Game : public testing::TestWithParam<Case> {};

TEST_P(Game, ReadsItsCommandLine) {
    // The program's name goes first, as in argv; it is not expected among Qt's arguments.
    const GameOptions options = GameOptions::read(QStringList{"stiromat"} + GetParam().arguments);
    // Has to be an ASSERT: the lines below dereference both optionals on the strength of it.
    ASSERT_EQ(options.exit.has_value(), GetParam().status.has_value())
        << (options.exit ? options.exit->text.toStdString() : "starts");
    // A row that ends the program is checked for its status only, so its empty course and Qt list
    // assert nothing.
    if (options.exit) {
        EXPECT_EQ(options.exit->status, *GetParam().status);
        return;
    }
    EXPECT_EQ(options.course, GetParam().course);
    EXPECT_EQ(options.qtArguments, GetParam().qt);
}

// Status 0 is for --help and --version, 2 for a refused command line. Of two --course options the
// last one counts, and Qt's arguments keep their order once --course and its value are taken out.
INSTANTIATE_TEST_SUITE_P(
    GameOptions, Game,
    testing::Values(Case{{}, "", {}, std::nullopt},
                    Case{{"--course", "golven"}, "golven", {}, std::nullopt},
                    Case{{"--course=data/courses/golven"}, "data/courses/golven", {}, std::nullopt},
                    Case{{"--course="}, "", {}, std::nullopt},
                    Case{{"--course", "a", "--course", "b"}, "b", {}, std::nullopt},
                    Case{{"-platform", "offscreen", "--course", "golven", "-style=fusion"},
                         "golven",
                         {"-platform", "offscreen", "-style=fusion"},
                         std::nullopt},
                    Case{{"--help"}, "", {}, 0}, Case{{"-platform", "xcb", "--version"}, "", {}, 0},
                    Case{{"--course"}, "", {}, 2}, Case{{"--frobnicate"}, "", {}, 2},
                    Case{{"golven"}, "", {}, 2}, Case{{"--event"}, "", {}, 2},
                    Case{{"--event="}, "", {}, 2}, Case{{"--event", "e", "--station"}, "", {}, 2},
                    Case{{"--event", "e", "--station", "hal/1"}, "", {}, 2}));

TEST(GameOptions, ReadsTheEventRecordFromTheCommandLineOrTheEnvironment) {
    QProcessEnvironment environment;
    environment.insert("STIROMAT_EVENT", "/data/fair.stiromat");
    const GameOptions fromEnvironment = GameOptions::read({"stiromat"}, environment, "pc-hal");
    EXPECT_EQ(fromEnvironment.event.recordPath, "/data/fair.stiromat");
    EXPECT_EQ(fromEnvironment.event.station, "pc-hal");
    // The variable is still set here, so this also shows the command line winning over it.
    const GameOptions given = GameOptions::read(
        {"stiromat", "--event=day 2.stiromat", "--station", "Hal-2"}, environment, "pc-hal");
    EXPECT_EQ(given.event.recordPath, "day 2.stiromat");
    EXPECT_EQ(given.event.station, "Hal-2");
}

// Without --station the user in the broker's address names the station, and without a user the
// host name does. The user "scoreboard" is no station name, so that row falls back to "pc-hal" yet
// still logs in as "scoreboard".
TEST(GameOptions, AStationGoesByTheBrokerUserItNamesUnlessItsNameIsGiven) {
    const struct {
        QStringList arguments;
        std::string station;
        std::string user;
    } cases[] = {
        {{"--broker", "mqtt://hall-1@broker"}, "hall-1", "hall-1"},
        {{"--broker", "mqtt://broker"}, "pc-hal", "pc-hal"},
        {{"--broker", "mqtt://hall-1@broker", "--station", "hall-2"}, "hall-2", "hall-1"},
        {{"--broker", "mqtt://scoreboard@broker"}, "pc-hal", "scoreboard"},
    };
    for (const auto& c : cases) {
        // The record is given in each row because a station is only kept along with one.
        const GameOptions options = GameOptions::read(
            QStringList{"stiromat", "--event", "fair.stiromat"} + c.arguments, {}, "pc-hal");
        // Ends the test before settings is dereferenced below.
        ASSERT_FALSE(options.exit) << options.exit->text.toStdString();
        EXPECT_EQ(options.event.station, c.station) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.broker.settings->address.user, c.user)
            << c.arguments.join(' ').toStdString();
    }
}

// "hal%202" decodes to "hal 2", whose space no name may hold.
TEST(GameOptions, ABrokerUserThatIsNoNameIsSaidToBeTheBrokersNotTheStations) {
    const GameOptions options = GameOptions::read(
        {"stiromat", "--event", "fair.stiromat", "--broker", "mqtt://hal%202@broker"}, {},
        "pc-hal");
    ASSERT_TRUE(options.exit);
    EXPECT_EQ(options.exit->status, 2);
    // Only the first line is searched, so the complaint has to come at the top of the text.
    const QString said = options.exit->text.section('\n', 0, 0);
    EXPECT_TRUE(said.contains("--broker needs a user")) << said.toStdString();
}

TEST(GameOptions, HelpNamesTheVariablesAndQtsOptions) {
    const GameOptions options = GameOptions::read({"stiromat", "--help"});
    ASSERT_TRUE(options.exit.has_value());
    for (const char* expected : {"--course <PATH>", "--event <PATH>", "--station <NAME>",
                                 "TARN_PORT", "STIROMAT_COURSE", "STIROMAT_EVENT", "-platform"})
        EXPECT_TRUE(options.exit->text.contains(QLatin1String(expected))) << expected;
}

} // namespace
} // namespace stiromat

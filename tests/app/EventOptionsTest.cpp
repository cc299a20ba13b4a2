// SPDX-License-Identifier: GPL-3.0-or-later
// Where the record is and which station writes it, from the command line
// and the environment; a wrong option is a problem said before the start.

#include "app/EventOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stiromat {
namespace {

// Runs eventOptions() over a table of inputs and checks what it makes of them. Each row gives the
// two options, the environment variable and the expected result; the host name is fixed at
// "pc-hal". The result is either a record path with a station, a problem text with both of those
// empty, or three empty strings when no record is asked for.
struct OptionsCase {
    const char* name;
    std::optional<QString> event;   // --event, when given
    std::optional<QString> station; // --station, when given
    QString environment;            // STIROMAT_EVENT, when set
    std::string recordPath;
    // The expected station, where the field without the underscore is the input.
    std::string station_;
    std::string problem;
};

class EventOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(EventOptionsTest, GivesTheRecordAndStationOrTheProblem) {
    const OptionsCase& c = GetParam();
    QProcessEnvironment environment;
    // A null QString leaves the variable unset, while "" sets it to an empty value; testing
    // isEmpty() here would merge the two cases.
    if (!c.environment.isNull())
        environment.insert("STIROMAT_EVENT", c.environment);
    const EventOptions options = eventOptions(c.event, c.station, environment, "pc-hal");
    EXPECT_EQ(options.recordPath, c.recordPath);
    EXPECT_EQ(options.station, c.station_);
    // The whole text is compared, so rewording a message means changing the constants below too.
    EXPECT_EQ(options.problem, c.problem);
}

const std::string NeedsAFile = "--event needs the name of the event record's file";
const std::string BadStation = "--station needs a name of 1 to 64 characters, each a letter from "
                               "A to Z, a digit, \".\", \"_\" or \"-\"";

// An empty variable counts as no record, but an empty --event is a problem even with the variable
// set: it does not fall back to "/data/fair.stiromat". A station without a record is dropped, so
// "hal-2" alone gives "".
INSTANTIATE_TEST_SUITE_P(
    Cases, EventOptionsTest,
    ::testing::Values(OptionsCase{"NoRecord", {}, {}, {}, "", "", ""},
                      OptionsCase{"StationAloneKeepsNoRecord", {}, "hal-2", {}, "", "", ""},
                      OptionsCase{"FromTheEnvironment",
                                  {},
                                  {},
                                  "/data/fair.stiromat",
                                  "/data/fair.stiromat",
                                  "pc-hal",
                                  ""},
                      OptionsCase{"EmptyEnvironment", {}, {}, "", "", "", ""},
                      OptionsCase{"CommandLineBeforeEnvironment", "day 2.stiromat", "Hal-2",
                                  "/data/fair.stiromat", "day 2.stiromat", "Hal-2", ""},
                      OptionsCase{"EventEmpty", "", {}, "/data/fair.stiromat", "", "", NeedsAFile},
                      OptionsCase{"StationWithSlash", "e", "hal/1", {}, "", "", BadStation},
                      OptionsCase{"StationWithWildcard", "e", "hal+", {}, "", "", BadStation},
                      OptionsCase{"StationBlank", "e", "  ", {}, "", "", BadStation},
                      OptionsCase{"StationEmpty", "e", "", {}, "", "", BadStation},
                      OptionsCase{"StationWithSpace", "e", "Hal 2", {}, "", "", BadStation},
                      OptionsCase{"TheScoreboardsUser",
                                  "e",
                                  "scoreboard",
                                  {},
                                  "",
                                  "",
                                  "--station: \"scoreboard\" is the scoreboard's user on the "
                                  "broker; name the station otherwise"}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace stiromat

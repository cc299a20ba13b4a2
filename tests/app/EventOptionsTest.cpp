// SPDX-License-Identifier: GPL-3.0-or-later
// Where the record is and which station writes it, from the command line
// and the environment; a wrong option is a problem said before the start.

#include "app/EventOptions.h"

#include <gtest/gtest.h>

namespace stiromat {
namespace {

struct OptionsCase {
    const char* name;
    QStringList arguments;
    QString environment; // STIROMAT_EVENT, when set
    std::string recordPath;
    std::string station;
    std::string problem;
};

class EventOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(EventOptionsTest, GivesTheRecordAndStationOrTheProblem) {
    const OptionsCase& c = GetParam();
    QProcessEnvironment environment;
    if (!c.environment.isNull())
        environment.insert("STIROMAT_EVENT", c.environment);
    const EventOptions options =
        eventOptions(QStringList{"stiromat"} + c.arguments, environment, "pc-hal");
    EXPECT_EQ(options.recordPath, c.recordPath);
    EXPECT_EQ(options.station, c.station);
    EXPECT_EQ(options.problem, c.problem);
}

const std::string NeedsAFile = "--event needs the name of the event record's file";
const std::string BadStation =
    "--station needs a name without \"/\", \"+\", \"#\" or control characters";

INSTANTIATE_TEST_SUITE_P(
    Cases, EventOptionsTest,
    ::testing::Values(
        OptionsCase{"NoRecord", {"--course", "x"}, {}, "", "", ""},
        OptionsCase{"StationAloneKeepsNoRecord", {"--station", "hal-2"}, {}, "", "", ""},
        OptionsCase{
            "FromTheEnvironment", {}, "/data/fair.stiromat", "/data/fair.stiromat", "pc-hal", ""},
        OptionsCase{"EmptyEnvironment", {}, "", "", "", ""},
        OptionsCase{"CommandLineBeforeEnvironment",
                    {"--event", "day 2.stiromat", "--station", "Hal 2"},
                    "/data/fair.stiromat",
                    "day 2.stiromat",
                    "Hal 2",
                    ""},
        OptionsCase{"WithEquals",
                    {"--event=a=b.stiromat", "--station=zaal"},
                    {},
                    "a=b.stiromat",
                    "zaal",
                    ""},
        OptionsCase{"EventWithoutFile", {"--event"}, "/data/fair.stiromat", "", "", NeedsAFile},
        OptionsCase{"EventEmpty", {"--event="}, {}, "", "", NeedsAFile},
        OptionsCase{
            "StationWithSlash", {"--event", "e", "--station", "hal/1"}, {}, "", "", BadStation},
        OptionsCase{
            "StationWithWildcard", {"--event", "e", "--station=hal+"}, {}, "", "", BadStation},
        OptionsCase{"StationBlank", {"--event", "e", "--station", "  "}, {}, "", "", BadStation},
        OptionsCase{"StationWithoutName", {"--event", "e", "--station"}, {}, "", "", BadStation}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace stiromat
